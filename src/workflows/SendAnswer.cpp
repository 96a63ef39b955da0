/*
 * Reports the note's own answer from the engine's last send: the batch result's first protocol,
 * else the batch result's own status, else the send's answer. Also reads the numeric code that
 * starts a recorded status text.
 */
#include "workflows/SendAnswer.h"

namespace pravex::workflows {

SendAnswer AnswerOfSend(NFeEngine& engine) {
  const auto& ws = engine.WebServices();
  const auto& protocols = ws.Retorno.NFeRetorno.ProtDFe;
  if (ws.Retorno.cStat > 0 && !protocols.empty()) {
    const auto& p = protocols.front();
    return {p.tpAmb, p.cStat, p.xMotivo, p.nProt, p.dhRecbto};
  }
  // The batch result alone carries no protocol number or receipt time, so both are left empty.
  if (ws.Retorno.cStat > 0) return {ws.Retorno.TpAmb, ws.Retorno.cStat, ws.Retorno.xMotivo, {}, {}};
  return {ws.Enviar.TpAmb, ws.Enviar.cStat, ws.Enviar.xMotivo, ws.Enviar.Protocolo, ws.Enviar.dhRecbto};
}

bool StatusLeavesOutcomeUnknown(const std::string& status) {
  // The code must be one to three digits ending exactly at " - ". "204 - Duplicidade" qualifies,
  // while "1234 - x", " - x" and "2a4 - x" are rejected before stoi runs.
  const std::size_t dash = status.find(" - ");
  return dash != std::string::npos && dash > 0 && dash <= 3 && status.find_first_not_of("0123456789") == dash &&
         AnswerLeavesOutcomeUnknown(std::stoi(status.substr(0, dash)));
}

} // namespace pravex::workflows
