#pragma once
// The correction letter (CC-e, event 110110) of an authorized note of "NF-e's de Saídas" or
// "Nf-e's de Entradas": each letter of a note takes the next sequence, and whatever the authority
// answered is recorded on the note's return record, so that the next letter numbers on.
#include "workflows/Cancellation.h"

namespace pravex::workflows {

class CorrectionLetter {
public:
  explicit CorrectionLetter(IssuerSession& s) : s_(s) {}

  EventOutcome btnCartaCorrecaoClick(const SelectedRow& note);    // "CARTA DE CORREÇÃO", outgoing
  EventOutcome btnCartaCorrecaoDevClick(const SelectedRow& note); // "CARTA DE CORREÇÃO", entries

  // The send steps; false when the entries' prompt was cancelled (the outgoing one aborts).
  bool btnCartadeCorrecaoClick(const SelectedRow& note); // "Carta de Correção"
  bool CartadeCorrecaoDev(const SelectedRow& note);

  const PendingEventResult& Pending() const { return pending_; }

private:
  enum class Direction { Outgoing, Entries };
  EventOutcome Run(Direction direction, const SelectedRow& note);
  bool Send(const SelectedRow& note, const QString& text);

  IssuerSession& s_;
  PendingEventResult pending_;
  std::string compositionFailed_;
  long long currentOrderId_ = 0, currentReturnId_ = 0;
};

} // namespace pravex::workflows
