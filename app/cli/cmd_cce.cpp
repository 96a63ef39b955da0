// pravexnfe-cli cce (web-service options) (ARQUIVO | --chave CHAVE) --seq N --correcao TEXTO
// [--cnpj AUTOR] [--lote N]: a correction letter; each new letter of a note carries the next
// sequence (1 to 20). Saves the procEventoNFe under "Arquivos NFe/EVENTOS/"; exit 0 only when the
// authority registered it.
// pravexnfe-cli cce --pedido ID --correcao TEXTO [--homologacao] [--home PASTA]: the program's own
// "CARTA DE CORREÇÃO" on the order's note, its sequence and outcome recorded in the ERP database.
#include "CliCommand.h"
#include "EventOptions.h"
#include "OrderEvents.h"

namespace pravex::cli {
namespace {

constexpr int kMaximoCartas = 20;

int cce(Args args) {
  const std::string seq = takeOption(args, "--seq");
  const std::string correcao = takeOption(args, "--correcao");
  if (const std::optional<int> rc = RunOnOrderIfAsked(args, OrderEvent::CartaCorrecao, correcao)) return *rc;
  ComandoEvento comando(args);
  int sequencia = 0;
  if (!seq.empty() && seq.size() <= 2 && seq.find_first_not_of("0123456789") == std::string::npos)
    sequencia = std::stoi(seq);
  if (sequencia < 1 || sequencia > kMaximoCartas)
    throw UsageError("--seq: a sequência da carta de correção vai de 1 a 20");
  if (Caracteres(Aparar(correcao)) < kMinimoJustificativa)
    throw EDFeException("A correção precisa ter pelo menos 15 caracteres.");
  ItemEvento& evento = comando.NovoEvento(teCCe);
  evento.InfEvento.nSeqEvento = sequencia;
  evento.InfEvento.detEvento.xCorrecao = correcao;
  return comando.Enviar();
}

const Register
    registrar("cce",
              std::string("cce ") + kOpcoesWebService +
                  " (ARQUIVO | --chave CHAVE) --seq N --correcao TEXTO [--cnpj AUTOR] [--lote N]  |  cce --pedido ID "
                  "--correcao TEXTO [--homologacao]",
              cce);

} // namespace
} // namespace pravex::cli
