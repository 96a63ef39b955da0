// pravexnfe-cli cancelar (web-service options) (ARQUIVO | --chave CHAVE --protocolo NPROT)
// --justificativa TEXTO [--cnpj AUTOR] [--lote N]: the cancellation event of an authorized note. With
// ARQUIVO (its nfeProc) the key, the author and the protocol come from the note; by key the author is
// the issuer inside the key unless --cnpj names another. Saves the procEventoNFe under
// "Arquivos NFe/EVENTOS/"; exit 0 only when the authority registered it.
#include "CliCommand.h"
#include "EventOptions.h"

namespace pravex::cli {
namespace {

int cancelar(Args args) {
  const std::string protocolo = takeOption(args, "--protocolo");
  const std::string justificativa = takeOption(args, "--justificativa");
  const std::string autor = takeOption(args, "--cnpj");
  const long long lote = Lote(args);
  NFeEngine engine;
  ConfigurarEngine(args, engine);
  ConfigurarPastasEventos(engine);
  const std::string chave = ChaveOuNota(args, engine);
  RecusarOpcoesRestantes(args);
  if (engine.NotasFiscais().Count() == 0 && protocolo.empty())
    throw std::invalid_argument("--protocolo: informe o protocolo de autorização da nota");
  if (Caracteres(Aparar(justificativa)) < kMinimoJustificativa)
    throw EDFeException("A justificativa deve conter mais de 15 caracteres!");

  ItemEvento& evento = NovoEvento(engine, teCancelamento, chave, autor);
  evento.InfEvento.detEvento.nProt = protocolo;
  evento.InfEvento.detEvento.xJust = justificativa;
  return EnviarEventoUnico(engine, lote);
}

const Register registrar("cancelar",
                         std::string("cancelar ") + kOpcoesWebService +
                             " (ARQUIVO | --chave CHAVE --protocolo NPROT) --justificativa TEXTO [--cnpj AUTOR] "
                             "[--lote N]",
                         cancelar);

} // namespace
} // namespace pravex::cli
