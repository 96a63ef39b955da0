#pragma once
// Sending the engine's event batch (a cancellation or a correction letter) as one lot with the
// wait overlay shown, and reading the authority's answer to its first event. A failure of the
// send is an answer too: the caller records it.
#include "workflows/SessionTypes.h"

#include <exception>
#include <optional>
#include <string>

namespace pravex::workflows {

struct EventAnswer {
  bool Raised = false;      // the send failed; cStat/xMotivo are what the authority said, if anything
  bool Answered = false;    // the authority answered this batch (an event's answer or the batch's status)
  bool RequestLeft = false; // the batch went out; without an answer the authority may have registered it
  int cStat = 0;
  std::string xMotivo, nProt;
  std::string Failure;    // the failure's own text, when the send raised
  std::string Date, Time; // when the answer was processed
};

// Sends, shows the answer in the response panes and returns the first event's answer.
EventAnswer SendEventBatch(IssuerSession& s, long long lot);

// A lot or order number typed or listed as an integer; raises for any other text.
long long IntegerOf(const QString& text, const char* what);
// Why a text is no such integer ("'x' não é um número de lote válido."); empty when it is one.
QString IntegerRefusal(const QString& text, const char* what);

// Why the authority would refuse a justification (15 to 255 characters); empty when it would not.
QString JustificationRefusal(const QString& text);

// The justification of a cancellation: a refused text is told and asked again as typed; no value
// when the operator cancels.
std::optional<QString> AskJustification(IssuerSession& s, const QString& title, const QString& label,
                                        const QString& value);

// Tells the operator that the send failed: the authority's refusal; the local reason of a batch
// that never left; or, for a batch that left and got no answer, that the authority may have
// registered the event all the same, which the note's consultation records.
void TellSendFailure(IssuerSession& s, const EventAnswer& answer);

// Tells the operator that the authority registered an event the database refused, with the
// protocol, so that it is recorded again by consulting the note.
void TellEventNotRecorded(IssuerSession& s, const QString& what, const std::string& protocol,
                          const std::exception& failure);

} // namespace pravex::workflows
