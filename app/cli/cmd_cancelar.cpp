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
  ComandoEvento comando(args);
  if (!comando.NotaCarregada() && protocolo.empty())
    throw UsageError("--protocolo: informe o protocolo de autorização da nota");
  if (Caracteres(Aparar(justificativa)) < kMinimoJustificativa)
    throw EDFeException("A justificativa deve conter mais de 15 caracteres!");
  ItemEvento& evento = comando.NovoEvento(teCancelamento);
  evento.InfEvento.detEvento.nProt = protocolo;
  evento.InfEvento.detEvento.xJust = justificativa;
  return comando.Enviar();
}

const Register registrar("cancelar",
                         std::string("cancelar ") + kOpcoesWebService +
                             " (ARQUIVO | --chave CHAVE --protocolo NPROT) --justificativa TEXTO [--cnpj AUTOR] "
                             "[--lote N]",
                         cancelar);

} // namespace
} // namespace pravex::cli
