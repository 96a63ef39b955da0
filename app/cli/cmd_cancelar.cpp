// pravexnfe-cli cancelar (web-service options) (ARQUIVO | --chave CHAVE --protocolo NPROT)
// --justificativa TEXTO [--cnpj AUTOR] [--lote N]: the cancellation event of an authorized note. With
// ARQUIVO (its nfeProc) the key, the author and the protocol come from the note; by key the author is
// the issuer inside the key unless --cnpj names another. Saves the procEventoNFe under
// "Arquivos NFe/EVENTOS/"; exit 0 only when the authority registered it.
// pravexnfe-cli cancelar --pedido ID --justificativa TEXTO [--homologacao] [--home PASTA]: the
// program's own "CANCELAR COM XML" on the order's note, recorded in the ERP database.
#include "CliCommand.h"
#include "EventOptions.h"
#include "OrderEvents.h"

namespace pravex::cli {
namespace {

int cancelar(Args args) {
  const std::string protocolo = takeOption(args, "--protocolo");
  const std::string justificativa = takeOption(args, "--justificativa");
  if (const std::optional<int> rc = RunOnOrderIfAsked(args, OrderEvent::Cancelamento, justificativa)) return *rc;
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
                             "[--lote N]  |  cancelar --pedido ID --justificativa TEXTO [--homologacao]",
                         cancelar);

} // namespace
} // namespace pravex::cli
