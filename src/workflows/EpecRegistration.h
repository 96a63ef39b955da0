#pragma once
// Registering a generated note's EPEC (event 110140) at the national environment, before the note
// itself can reach the state.
#include "engine/events/EventoNFe.h"
#include "workflows/SessionTypes.h"

#include <string>

namespace pravex::workflows {

class EpecRegistration {
public:
  explicit EpecRegistration(IssuerSession& s) : s_(s) {}

  // Sends the EPEC of the engine's first note (signed and valid) as lot `lot`. The registered
  // answer (136, with its protocol); raises with the authority's code and text otherwise, or the
  // transport's failure when it did not answer.
  RetInfEvento Register(const std::string& lot);

private:
  IssuerSession& s_;
};

} // namespace pravex::workflows
