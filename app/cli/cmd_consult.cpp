// pravexnfe-cli consult (web-service options) (FILE | --chave KEY): the situation of a note at the
// authority. Files given are only read.
#include "CliCommand.h"
#include "EngineOptions.h"

#include "engine/webservices/CodigosStatus.h"

#include <iostream>

namespace pravex::cli {
namespace {

int consult(Args args) {
  const std::string chave = takeOption(args, "--chave");
  NFeEngine engine;
  ConfigurarEngine(args, engine);
  engine.Configuracoes().Arquivos().Salvar = false;
  if (chave.empty() == (args.size() != 1)) throw std::invalid_argument("informe ARQUIVO ou --chave CHAVE");
  if (chave.empty()) {
    if (!engine.NotasFiscais().LoadFromFile(args.front())) throw std::invalid_argument("nenhuma NF-e em " + args.front());
    engine.Consultar();
  } else {
    engine.Consultar(chave);
  }
  const auto& c = engine.WebServices().Consulta;
  std::cout << ParaTerminal(c.GerarMsgLog());
  return webservices::CstatConfirmada(c.cStat) || webservices::CstatCancelada(c.cStat) ? 0 : 3;
}

const Register registrar("consult", std::string("consult ") + kOpcoesWebService + " (ARQUIVO | --chave CHAVE)",
                         consult);

} // namespace
} // namespace pravex::cli
