// cert-info: the data of a certificate, from a PFX file or from the store by serial number.
#include "CertificadoCli.h"

namespace pravex::cli {
namespace {

int CertInfo(Args args) {
  DFeSSL ssl;
  ConfigurarCertificado(ssl, args);
  const std::string pfx = takeOption(args, "--pfx");
  const std::string serie = takeOption(args, "--serie");
  if (pfx.empty() == serie.empty()) throw UsageError("informe --pfx ARQUIVO ou --serie NUMERO");
  checkArguments(args, 0);
  if (!pfx.empty()) ssl.setArquivoPFX(pfx);
  else ssl.setNumeroSerie(serie);
  ImprimirDados(ssl.DadosCertificado());
  return 0;
}

const Register reg("cert-info",
                   "cert-info (--pfx ARQUIVO [--senha-env VAR] | --serie NUMERO [--store PASTA])   "
                   "(os dados de um certificado)",
                   [](const Args& a) { return CertInfo(a); });

} // namespace
} // namespace pravex::cli
