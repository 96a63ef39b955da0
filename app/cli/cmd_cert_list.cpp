// cert-listar: the certificates of the user's store, or with --modulo those of the module's tokens, one
// group of lines each.
#include "CertificadoCli.h"
#include "NameValue.h"

namespace pravex::cli {
namespace {

int CertList(Args args) {
  DFeSSL ssl;
  ConfigurarCertificado(ssl, args);
  checkArguments(args, 0);
  if (!ssl.ModuloPKCS11().empty()) {
    // What a script needs to name a token's certificate with --token or --serie.
    for (const DadosCertificado& d : DFeSSL::ListarCertificadosToken(ssl.ModuloPKCS11())) {
      PrintValue("serie", d.NumeroSerie);
      PrintValue("cnpj", d.CNPJ);
      PrintValue("tipo", "A3");
      PrintValue("validade", d.DataVenc.isoDate());
      PrintValue("token", d.Token);
      PrintValue("uri", d.URIPKCS11);
    }
    return 0;
  }
  ssl.LerCertificadosStore();
  for (const DadosCertificado& d : ssl.ListaCertificados) {
    PrintValue("NumeroSerie", d.NumeroSerie);
    PrintValue("CNPJ", d.CNPJ);
    PrintValue("RazaoSocial", d.RazaoSocial);
    PrintValue("DataVenc", d.DataVenc.isoDate());
    PrintValue("Certificadora", d.Certificadora);
  }
  return 0;
}

const Register reg("cert-listar",
                   "cert-listar [--store PASTA | --modulo BIBLIOTECA]   (os certificados do repositório ou dos tokens)",
                   [](const Args& a) { return CertList(a); }, {"cert-list"});

} // namespace
} // namespace pravex::cli
