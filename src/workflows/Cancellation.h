#pragma once
// Cancellation of an authorized note (event 110111), from its stored XML or by the key the operator
// types, on "NF-e's de Saídas" and "Nf-e's de Entradas": the send step leaves the authority's answer
// in the pending result, the record step writes it on the return record — and, once registered,
// removes the outgoing order — in one transaction, then prints the event and offers the e-mail.
#include "workflows/EventSend.h"
#include "workflows/PendingEventResult.h"

namespace pravex::workflows {

// What a cancellation came to; Registered only when the authority registered it
// (135, 136, or 155 past the deadline).
struct EventOutcome {
  bool Sent = false;
  bool Registered = false;
  bool Recorded = false; // the answer is on the return record
  int StatusCode = 0;
  std::string StatusReason, Protocol;
  long long ReturnId = 0;
};

class Cancellation {
public:
  explicit Cancellation(IssuerSession& s) : s_(s) {}

  // --- the record steps, given the selected row of their list ---
  EventOutcome btnCancXMLClick(const SelectedRow& note);      // "CANCELAR COM XML", outgoing
  EventOutcome btnCancXMLDevClick(const SelectedRow& note);   // "CANCELAR COM XML", entries
  EventOutcome btnCancCHAVEClick(const SelectedRow& note);    // "CANCELAR PELA CHAVE", outgoing
  EventOutcome btnCancCHAVEDevClick(const SelectedRow& note); // "CANCELAR PELA CHAVE", entries

  // --- the send steps; false when the operator abandoned a prompt ---
  bool btnCancNFClick(const SelectedRow& note); // "Cancelamento NFe com XML"
  bool CancNFDev(const SelectedRow& note);
  // "Cancelamento NFe pela Chave": the prompts start from the selected row, when there is one.
  bool btnCancelarChaveClick(const SelectedRow& note);

  const PendingEventResult& Pending() const { return pending_; }

private:
  enum class Direction { Outgoing, Entries };
  EventOutcome WithXml(Direction direction, const SelectedRow& note);
  EventOutcome ByKey(Direction direction, const SelectedRow& note);
  // Tells a refusal, records the outcome, then prints the registered event, attaches the protocol
  // to the file of `attachTo` (none: no file), offers the e-mail and brings the list to the front.
  EventOutcome RecordAndFinish(Direction direction, const SelectedRow& attachTo, const std::function<bool()>& record);
  bool SendWithXml(const SelectedRow& note, const QString& defaultJustification);
  // Sends the batch as `lot`; a failure is written on the return record. False after a failure.
  bool Send(long long lot);
  // Loads the note of the row from its monthly folder, or from a file the operator picks.
  bool LoadNote(const SelectedRow& note);
  // The seven cancellation columns of the pending result.
  erp::Fields CancellationFields() const;
  // The record of a key-way cancellation: the return record of the number, or a new one.
  bool RecordByKey(Direction direction);
  // Writes the outcome; when the database refuses a registered cancellation the operator is told.
  bool Record(const std::function<void()>& writes);
  void PrintEvent();
  EventOutcome Outcome(bool recorded) const;

  IssuerSession& s_;
  PendingEventResult pending_;
  std::string compositionFailed_;
  long long currentOrderId_ = 0, currentReturnId_ = 0;
};

} // namespace pravex::workflows
