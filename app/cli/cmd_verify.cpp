// verificar: checks the signatures of NFe/nfeProc, event or voiding files.
#include "CertificadoCli.h"
#include "NameValue.h"

namespace pravex::cli {
namespace {

constexpr const char* kAssinados[] = {"infNFe", "infEvento", "infInut"};

// Prints the file's result (opened by its name when there are several); true when its signature holds.
bool VerifyFile(DFeSSL& ssl, const std::string& arquivo, bool named) {
  if (named) PrintValue("arquivo", arquivo);
  std::string mensagem;
  try {
    const std::string xml = LerEntrada(arquivo);
    const char* assinado = kAssinados[0];
    for (const char* nome : kAssinados)
      if (xml.find(std::string("<") + nome) != std::string::npos) {
        assinado = nome;
        break;
      }
    if (ssl.VerificarAssinatura(xml, mensagem, assinado)) {
      PrintValue("assinatura", "válida");
      return true;
    }
  } catch (const std::exception& e) {
    mensagem = e.what();
  }
  PrintValue("assinatura", "inválida");
  PrintValue("motivo", mensagem);
  return false;
}

int Verify(Args args) {
  DFeSSL ssl;
  ConfigurarCertificado(ssl, args);
  checkArguments(args, 1, args.size());
  bool todas = true;
  for (const std::string& arquivo : args) todas = VerifyFile(ssl, arquivo, args.size() > 1) && todas;
  return todas ? kExitSuccess : kExitFailure;
}

const Register reg("verificar",
                   "verificar ARQUIVO...   (confere a assinatura de NF-e, eventos ou inutilizações; um grupo por arquivo)",
                   [](const Args& a) { return Verify(a); }, {"verify"});

} // namespace
} // namespace pravex::cli
