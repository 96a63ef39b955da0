#pragma once
// What the main road keeps between its steps, from the order chosen to the record written.
#include "composition/CompositionContext.h"
#include "erp/DmNFe.h"
#include "erp/Row.h"
#include "workflows/ReturnValues.h"

#include <string>

namespace pravex::workflows {

struct EmissionState {
  // An order's note, or the issuer's note of entry for an entry (CurrentOrderId is then its NFE_ID).
  erp::NoteSource Source = erp::NoteSource::Order;
  long long CurrentOrderId = 0;
  long long CurrentReturnId = 0;
  composition::CompositionContext Composition;  // CompositionFailed, NoteNumberText, labels, additional info
  ReturnValues Values;
  std::string RandomCode, AccessKey, Lot;
  // A note was generated for the order: its key and random code go with the next write on the
  // order (the send's start, the outcome or the failure), in that write's transaction.
  bool KeyToRecord = false;
  long long Elapsed = 0;
  // The text of the last failure recorded on the order (what its list row shows).
  std::string LastFailure;
  erp::Rows Identification;  // the identification query (IDNFe) of the order
  std::string Signature = "Assinatura Válida"; // NFSR_ASSINATURA of the new return record

  // Empties what one attempt collects; the order and return record chosen stay.
  void ResetReturnValues() {
    Values = ReturnValues{};
    Composition.CompositionFailed.clear();
    Composition.NoteNumberText.clear();
    RandomCode.clear();
    AccessKey.clear();
    KeyToRecord = false;
    Lot.clear();
    Elapsed = 0;
    LastFailure.clear();
  }
};

} // namespace pravex::workflows
