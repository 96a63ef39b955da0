// cert-info: the data of a certificate, from a PFX file or from the store by serial number.
#include "CertificadoCli.h"

namespace pravex::cli {
namespace {

int CertInfo(Args args) {
  DFeSSL ssl;
  const bool token = ConfigurarCertificado(ssl, args);
  const std::string pfx = takeOption(args, "--pfx");
  const std::string serie = takeOption(args, "--serie");
  ExigirUmaOrigem(pfx, serie, token);
  checkArguments(args, 0);
  if (!pfx.empty()) ssl.setArquivoPFX(pfx);
  else if (!serie.empty()) ssl.setNumeroSerie(serie);
  ImprimirDados(ssl.DadosCertificado());
  return 0;
}

const Register reg("cert-info",
                   "cert-info (--pfx ARQUIVO [--senha-env VAR] | --serie NUMERO [--store PASTA] [--modulo BIBLIOTECA "
                   "--pin-env VAR] | --token URI --modulo BIBLIOTECA --pin-env VAR)   "
                   "(os dados de um certificado)",
                   [](const Args& a) { return CertInfo(a); });

} // namespace
} // namespace pravex::cli
