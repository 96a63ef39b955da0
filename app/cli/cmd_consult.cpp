// pravexnfe-cli consultar (web-service options) (FILE | --chave KEY): the situation of a note at the
// authority. Files given are only read.
#include "CallOutcome.h"
#include "CliCommand.h"
#include "EngineOptions.h"
#include "NameValue.h"

#include "engine/webservices/CodigosStatus.h"
#include "engine/webservices/UFs.h"

namespace pravex::cli {
namespace {

int consult(Args args) {
  const std::string chave = takeOption(args, "--chave");
  NFeEngine engine;
  ConfigurarEngine(args, engine);
  engine.Configuracoes().Arquivos().Salvar = false;
  checkArguments(args, chave.empty() ? 1 : 0);
  if (chave.empty() && !engine.NotasFiscais().LoadFromFile(args.front()))
    throw std::invalid_argument("nenhuma NF-e em " + args.front());
  const auto& c = engine.WebServices().Consulta;
  CallOutcome outcome = Call([&] { return engine.Consultar(chave); });
  if (c.cStat != 0) {
    PrintValue("chave", c.NFeChave());
    PrintValue("cStat", c.cStat);
    PrintValue("xMotivo", c.XMotivo);
    PrintValue("UF", webservices::CUFtoUF(c.cUF));
    PrintValue("tpAmb", c.TpAmb == taProducao ? 1 : 2);
    PrintValue("dhRecbto", c.DhRecbto);
    PrintValue("nProt", c.Protocolo);
    PrintValue("digVal", c.protNFe.digVal);
  }
  // Authorized or cancelled, the note is known to the authority; anything else is a failure.
  outcome.ok = webservices::CstatConfirmada(c.cStat) || webservices::CstatCancelada(c.cStat);
  return Finish(outcome);
}

const Register registrar("consultar",
                         std::string("consultar ") + kOpcoesWebService +
                             " (ARQUIVO | --chave CHAVE)   (a situação de uma nota na autoridade)",
                         consult, {"consult"});

} // namespace
} // namespace pravex::cli
