#pragma once
// What the operator is told and offered when the state's authority stops answering, and when it
// answers again: the state's contingency (SVC for the NF-e, off line for the NFC-e) or EPEC, with
// the reason the notes will carry; then the normal form back and the notes issued in EPEC sent.
#include "workflows/Contingency.h"
#include "workflows/SessionTypes.h"

#include <string>

namespace pravex::workflows {

class ContingencyOffer {
public:
  explicit ContingencyOffer(IssuerSession& s) : s_(s), contingency_(s) {}

  // Tells the operator how the state was found and offers the contingencies that serve the current
  // model; the form in effect afterwards (normal when every offer was declined or the reason refused).
  TpEmis Offer(const StateStatus& down);
  // The state answered `answer` (107) while in contingency: offers the normal form; true when the
  // operator took it.
  bool OfferNormal(const StateStatus& answer);

  // The notes issued in EPEC still waiting for the state: offered to be sent now; nothing when
  // there are none.
  void OfferPendingEpec();
  // Sends them when the state answers and tells the operator of those that stay pending; with
  // `tellWhenNone`, also that there are none.
  void SendPendingEpec(bool tellWhenNone);

private:
  // Switches to `form` through " Forma de Emissão ", asking the reason; true when it took.
  bool Switch(TpEmis form);
  QString Sefaz() const;

  IssuerSession& s_;
  Contingency contingency_;
};

} // namespace pravex::workflows
