// verificar: checks the signature of an NFe/nfeProc, an event or a voiding file.
#include "CertificadoCli.h"
#include "NameValue.h"

namespace pravex::cli {
namespace {

constexpr const char* kAssinados[] = {"infNFe", "infEvento", "infInut"};

int Verify(Args args) {
  DFeSSL ssl;
  ConfigurarCertificado(ssl, args);
  checkArguments(args, 1);
  const std::string xml = LerEntrada(args[0]);
  const char* assinado = kAssinados[0];
  for (const char* nome : kAssinados)
    if (xml.find(std::string("<") + nome) != std::string::npos) {
      assinado = nome;
      break;
    }
  std::string mensagem;
  if (ssl.VerificarAssinatura(xml, mensagem, assinado)) {
    PrintValue("assinatura", "válida");
    return kExitSuccess;
  }
  PrintValue("assinatura", "inválida");
  PrintValue("motivo", mensagem);
  return kExitFailure;
}

const Register reg("verificar", "verificar ARQUIVO   (confere a assinatura de uma NF-e, evento ou inutilização)",
                   [](const Args& a) { return Verify(a); }, {"verify"});

} // namespace
} // namespace pravex::cli
