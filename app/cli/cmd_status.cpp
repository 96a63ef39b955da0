// pravexnfe-cli status: is the authorization service of a state in operation?
#include "CliCommand.h"
#include "WebServiceOptions.h"

#include "engine/webservices/WebServices.h"

#include <iostream>

namespace pravex::cli {
namespace {

int status(Args args) {
  DFeSSL ssl;
  webservices::WebServiceContext ctx(ssl);
  ConfigurarWebServices(args, ssl, ctx);
  if (!args.empty()) throw std::invalid_argument("opção desconhecida: " + args.front());
  webservices::WebServices ws(ctx);
  const bool emOperacao = ws.StatusServico.Executar();
  std::cout << ParaTerminal(ws.StatusServico.GerarMsgLog());
  return emOperacao ? 0 : 3;
}

const Register registrar("status", std::string("status ") + kOpcoesWebService, status);

} // namespace
} // namespace pravex::cli
