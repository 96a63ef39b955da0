// pravexnfe-cli status: is the authorization service of a state in operation?
#include "CallOutcome.h"
#include "CliCommand.h"
#include "NameValue.h"
#include "WebServiceOptions.h"

#include "engine/webservices/UFs.h"
#include "engine/webservices/WebServices.h"

namespace pravex::cli {
namespace {

// Call runs the status request and keeps its outcome; the return value always comes from Finish
// with that outcome, whether or not any response fields were printed.
int status(Args args) {
  DFeSSL ssl;
  webservices::WebServiceContext ctx(ssl);
  ConfigurarWebServices(args, ssl, ctx);
  checkArguments(args, 0);
  webservices::WebServices ws(ctx);
  const auto& s = ws.StatusServico;
  const CallOutcome outcome = Call([&] { return ws.StatusServico.Executar(); });
  // Fields are printed only when cStat is nonzero, so a call that ended without setting cStat
  // prints none of them.
  if (s.cStat != 0) {
    PrintValue("cStat", s.cStat);
    PrintValue("xMotivo", s.xMotivo);
    PrintValue("UF", webservices::CUFtoUF(s.cUF));
    // tpAmb is printed as a number: 1 for production, 2 for any other environment.
    PrintValue("tpAmb", s.tpAmb == taProducao ? 1 : 2);
    PrintValue("verAplic", s.verAplic);
    PrintValue("dhRecbto", s.dhRecbto);
    PrintValue("tMed", s.TMed);
    PrintValue("dhRetorno", s.dhRetorno);
    PrintValue("xObs", s.xObs);
  }
  return Finish(outcome);
}

const Register registrar("status", std::string("status ") + kOpcoesWebService + "   (o serviço está em operação?)",
                         status);

} // namespace
} // namespace pravex::cli
