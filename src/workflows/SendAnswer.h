#pragma once
// The note's own answer to the last send: the synchronous answer, or the first protocol of the
// batch result when the receipt was polled (the send itself then only says the batch was received).
#include "engine/NFeEngine.h"

#include <string>

namespace pravex::workflows {

struct SendAnswer {
  TpAmb tpAmb = taHomologacao;
  int cStat = 0;
  std::string xMotivo, Protocolo;
  DateTime dhRecbto;
};

SendAnswer AnswerOfSend(NFeEngine& engine);

// The answers after which the note may be authorized all the same: none at all, a duplicity, a
// batch still in process.
constexpr bool AnswerLeavesOutcomeUnknown(int cStat) { return cStat == 0 || cStat == 204 || cStat == 105; }

// A document's recorded status text ("0 - …", "204 - …", "105 - …") left its outcome unknown.
bool StatusLeavesOutcomeUnknown(const std::string& status);

} // namespace pravex::workflows
