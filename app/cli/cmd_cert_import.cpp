// cert-importar: puts the certificate and key of a PFX into the user's certificate store.
#include "CertificadoCli.h"

namespace pravex::cli {
namespace {

// The password and the PFX bytes are held in local copies so that both can be wiped once the
// import is done.
int CertImport(Args args) {
  DFeSSL ssl;
  ConfigurarCertificado(ssl, args);
  const std::string pfx = takeOption(args, "--pfx");
  if (pfx.empty()) throw UsageError("informe --pfx ARQUIVO");
  checkArguments(args, 0);
  std::string senha = ssl.Senha();
  std::string bytes = LerEntrada(pfx);
  DadosCertificado d;
  // Both copies are overwritten with OPENSSL_cleanse whether the import succeeds or throws; the
  // catch wipes them and then rethrows the same exception, so the caller still sees the failure.
  try {
    d = ssl.ImportarCertificadoStore(bytes, senha);
  } catch (...) {
    OPENSSL_cleanse(senha.data(), senha.size());
    OPENSSL_cleanse(bytes.data(), bytes.size());
    throw;
  }
  OPENSSL_cleanse(senha.data(), senha.size());
  OPENSSL_cleanse(bytes.data(), bytes.size());
  // Nothing is printed until both wipes have run.
  ImprimirDados(d);
  return 0;
}

const Register reg("cert-importar",
                   "cert-importar --pfx ARQUIVO [--senha-env VAR] [--store PASTA]   (põe o certificado no repositório)",
                   [](const Args& a) { return CertImport(a); }, {"cert-import"});

} // namespace
} // namespace pravex::cli
