#pragma once
// Ctrl+Alt+T: the unsigned XML of the selected order, written for analysis only. Nothing is
// written to the ERP database and no number is reserved.
#include "workflows/SessionTypes.h"

namespace pravex::workflows {

class DiagnosticXml {
public:
  explicit DiagnosticXml(IssuerSession& s) : s_(s) {}
  // Ctrl+Alt+T on the selected order of "Saídas".
  void Run(const SelectedRow& order);

private:
  IssuerSession& s_;
};

} // namespace pravex::workflows
