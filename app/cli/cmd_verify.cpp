// verify: checks the signature of an NFe/nfeProc, an event or a voiding file.
#include "CertificadoCli.h"

namespace pravex::cli {
namespace {

constexpr const char* kAssinados[] = {"infNFe", "infEvento", "infInut"};

int Verify(Args args) {
  if (args.size() != 1) throw std::invalid_argument("uso: verify ARQUIVO");
  DFeSSL ssl;
  ConfigurarCertificado(ssl, args);
  const std::string xml = LerEntrada(args[0]);
  const char* assinado = kAssinados[0];
  for (const char* nome : kAssinados)
    if (xml.find(std::string("<") + nome) != std::string::npos) {
      assinado = nome;
      break;
    }
  std::string mensagem;
  if (ssl.VerificarAssinatura(xml, mensagem, assinado)) {
    std::cout << "Assinatura Válida\n";
    return 0;
  }
  std::cout << mensagem << "\n";
  return 1;
}

const Register reg("verify", "verify ARQUIVO", [](const Args& a) { return Verify(a); });

} // namespace
} // namespace pravex::cli
