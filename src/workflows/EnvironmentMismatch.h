#pragma once
// A generated note of "Xml Saídas" or "Xml Entradas" whose environment (tpAmb) is not the one the
// issuer sends to now: it is never sent, the operator is told so in plain words, and the order or
// entry may go back to "Saídas" or "Entradas" to be generated again here, with the number it
// already has.
#include "erp/DmNFe.h"
#include "workflows/SessionTypes.h"

namespace pravex::workflows {

class EnvironmentMismatch {
public:
  // `source`: whether the note is an order's or an entry's (its id is then the entry's NFE_ID).
  explicit EnvironmentMismatch(IssuerSession& s, erp::NoteSource source = erp::NoteSource::Order)
      : s_(s), source_(source) {}

  // Tells what happened and offers the new generation; ends the workflow with a silent abort.
  [[noreturn]] void Refuse(long long documentId, long long generationReturnId, TpAmb generatedIn);

private:
  // The generation record goes and the document, its number, model and random code kept, shows
  // again in its first list; one transaction. False when the record was no longer an unsent one.
  bool GoBack(long long documentId, long long generationReturnId, TpAmb generatedIn);

  IssuerSession& s_;
  erp::NoteSource source_;
};

} // namespace pravex::workflows
