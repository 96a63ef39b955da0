// cert-import: puts the certificate and key of a PFX into the user's certificate store.
#include "CertificadoCli.h"

namespace pravex::cli {
namespace {

int CertImport(Args args) {
  DFeSSL ssl;
  ConfigurarCertificado(ssl, args);
  const std::string pfx = takeOption(args, "--pfx");
  if (pfx.empty()) throw std::invalid_argument("informe --pfx ARQUIVO");
  std::string senha = ssl.Senha();
  std::string bytes = LerEntrada(pfx);
  DadosCertificado d;
  try {
    d = ssl.ImportarCertificadoStore(bytes, senha);
  } catch (...) {
    OPENSSL_cleanse(senha.data(), senha.size());
    OPENSSL_cleanse(bytes.data(), bytes.size());
    throw;
  }
  OPENSSL_cleanse(senha.data(), senha.size());
  OPENSSL_cleanse(bytes.data(), bytes.size());
  ImprimirDados(d);
  return 0;
}

const Register reg("cert-import", "cert-import --pfx ARQUIVO [--senha-env VAR] [--store PASTA]",
                   [](const Args& a) { return CertImport(a); });

} // namespace
} // namespace pravex::cli
