#pragma once
// A generated note of "Xml Saídas" whose environment (tpAmb) is not the one the issuer sends to
// now: it is never sent, the operator is told so in plain words, and the order may go back to
// "Saídas" to be generated again here, with the number it already has.
#include "workflows/SessionTypes.h"

namespace pravex::workflows {

class EnvironmentMismatch {
public:
  explicit EnvironmentMismatch(IssuerSession& s) : s_(s) {}

  // Tells what happened and offers the new generation; ends the workflow with a silent abort.
  [[noreturn]] void Refuse(long long orderId, long long generationReturnId, TpAmb generatedIn);

private:
  // The generation record goes and the order, its number, model and random code kept, shows
  // again in "Saídas"; one transaction. False when the record was no longer an unsent one.
  bool ReturnToSaidas(long long orderId, long long generationReturnId, TpAmb generatedIn);

  IssuerSession& s_;
};

} // namespace pravex::workflows
