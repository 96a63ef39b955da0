// cert-listar: the certificates of the user's store, one group of lines each.
#include "CertificadoCli.h"
#include "NameValue.h"

namespace pravex::cli {
namespace {

int CertList(Args args) {
  DFeSSL ssl;
  ConfigurarCertificado(ssl, args);
  checkArguments(args, 0);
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

const Register reg("cert-listar", "cert-listar [--store PASTA]   (os certificados do repositório)",
                   [](const Args& a) { return CertList(a); }, {"cert-list"});

} // namespace
} // namespace pravex::cli
