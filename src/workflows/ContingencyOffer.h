#pragma once
// What the operator is told and offered when the state's authority stops answering, and when it
// answers again: the state's contingency (SVC for the NF-e, off line for the NFC-e) or EPEC, with
// the reason the notes will carry; then the normal form back.
#include "workflows/SessionTypes.h"

#include <string>

namespace pravex::workflows {

// How the state's authority was found down.
struct StateDown {
  std::string uf;
  // "109 - Serviço Paralisado sem Previsão" and the like; empty when nothing came back.
  std::string answer;
};

class ContingencyOffer {
public:
  explicit ContingencyOffer(IssuerSession& s) : s_(s) {}

  // Tells the operator and offers the contingencies that serve the current model; the form in
  // effect afterwards (normal when every offer was declined or the reason refused).
  TpEmis Offer(const StateDown& down);
  // The state answered `answer` (107) while in contingency: offers the normal form; true when the
  // operator took it.
  bool OfferNormal(const std::string& answer);

private:
  // Switches to `form` through " Forma de Emissão ", asking the reason; true when it took.
  bool Switch(TpEmis form);

  IssuerSession& s_;
};

} // namespace pravex::workflows
