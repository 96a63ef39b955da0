// cert-list: the certificates of the user's store, one per line.
#include "CertificadoCli.h"

namespace pravex::cli {
namespace {

int CertList(Args args) {
  DFeSSL ssl;
  ConfigurarCertificado(ssl, args);
  ssl.LerCertificadosStore();
  for (const DadosCertificado& d : ssl.ListaCertificados)
    std::cout << d.NumeroSerie << '\t' << d.CNPJ << '\t' << d.RazaoSocial << '\t' << d.DataVenc.isoDate() << '\t'
              << d.Certificadora << '\n';
  return 0;
}

const Register reg("cert-list", "cert-list [--store PASTA]", [](const Args& a) { return CertList(a); });

} // namespace
} // namespace pravex::cli
