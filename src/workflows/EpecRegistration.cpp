/*
 * Registers an EPEC event for the first note loaded in the engine and returns the authority's
 * answer only when it has cStat 136 and a protocol. Any other result throws. The message gives the
 * event's answer first, then the lot's, then the send's exception text, or says there was no
 * answer.
 */
#include "workflows/EpecRegistration.h"

#include "engine/core/DocumentoFiscal.h"
#include "engine/core/EDFeException.h"

namespace pravex::workflows {

RetInfEvento EpecRegistration::Register(const std::string& lot) {
  NFeEngine& engine = s_.Engine();
  NotaFiscal& nota = engine.NotasFiscais()[0];
  EventoNFe& eventos = engine.EventoNFe();
  eventos.Clear();
  ItemEvento item;
  item.InfEvento.tpEvento = teEPEC;
  item.InfEvento.chNFe = nota.NumID();
  item.InfEvento.CNPJ = nota.NFe.emit.CNPJCPF;
  item.InfEvento.dhEvento = s_.Now();
  item.InfEvento.nSeqEvento = 1;
  item.InfEvento.versaoEvento = "1.00";
  eventos.Evento.push_back(std::move(item));
  // The digits of the lot, with a leading 0 so an empty lot gives 0; for example "L-42" gives 42.
  const long long lotNumber = std::stoll("0" + SomenteNumeros(lot));
  std::string failure;
  try {
    engine.EnviarEvento(lotNumber);
  } catch (const std::exception& e) {
    // Kept rather than rethrown, because an answer already on the event decides first.
    failure = e.what();
  }
  const RetInfEvento answer = eventos.Evento.empty() ? RetInfEvento{} : eventos.Evento.front().RetInfEvento;
  if (answer.cStat == 136 && !answer.nProt.empty()) return answer;
  if (answer.cStat != 0)
    throw EDFeException("EPEC não registrado: " + std::to_string(answer.cStat) + " - " + answer.xMotivo);
  const auto& lote = engine.WebServices().EnvEvento;
  // The lot's status is reported only when the send raised no exception; otherwise the exception
  // text is used.
  if (lote.cStat != 0 && failure.empty())
    throw EDFeException("EPEC não registrado: " + std::to_string(lote.cStat) + " - " + lote.xMotivo);
  throw EDFeException("EPEC não registrado: " + (failure.empty() ? std::string("sem resposta") : failure));
}

} // namespace pravex::workflows
