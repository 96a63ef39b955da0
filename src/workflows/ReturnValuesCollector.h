#pragma once
// What the new return record holds after a generation, a send or a consultation.
#include "workflows/EmissionState.h"
#include "workflows/SessionTypes.h"

#include <string>

namespace pravex::workflows {

// The road whose outcome is collected. SentAndConsulted: a send whose answer was lost (or was a
// duplicity), resolved by consulting the note's key.
// OffLine: an NFC-e issued without the authority, to be sent within 24 hours.
// Epec: an NF-e whose EPEC the national environment registered, to be sent to the state within 168 hours.
enum class ReturnKind { Generated, Sent, SentStored, Consulted, SentAndConsulted, OffLine, Epec };

class ReturnValuesCollector {
public:
  ReturnValuesCollector(IssuerSession& s, EmissionState& state) : s_(s), state_(state) {}

  void CollectReturnValues(ModeloDF model, const std::string& lot, ReturnKind kind, long long elapsed);
  // A note that was not composed now (consulted, sent from its file) gives the direction and
  // purpose labels from the document.
  void LabelsFromNote(const NFe& nfe);
  // ... and keeps the additional information stored for its order (the document's when none is).
  void AdditionalInfoOfOrder(long long orderId, const NFe& nfe);
  // A generated note sent from its file keeps the number and labels of its generation record.
  void LabelsFromGeneration(const NFe& nfe);

private:
  IssuerSession& s_;
  EmissionState& state_;
};

} // namespace pravex::workflows
