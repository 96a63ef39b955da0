#pragma once
// Whether a generated NFC-e of "Xml Saídas" may still be sent: never while the emission is off
// line, within 24 hours of an off-line generation, within five minutes otherwise.
#include "workflows/SessionTypes.h"

namespace pravex::workflows {

// The status of an NFC-e issued off line and not sent yet.
inline constexpr char kOffLineStatus[] = "NFC-e \"OffLine\" - Envie o XML dentro de 24h";

class OfflineDeadline {
public:
  explicit OfflineDeadline(IssuerSession& s) : s_(s) {}

  // `xml` is the row of "Xml Saídas" to be sent.
  bool CheckOfflineDeadline(const SelectedRow& xml);

private:
  IssuerSession& s_;
};

} // namespace pravex::workflows
