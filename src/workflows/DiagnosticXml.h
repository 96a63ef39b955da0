#pragma once
// Ctrl+Alt+T: the unsigned XML of the selected order, written for analysis only. Nothing is
// written to the ERP database and no number is reserved.
#include "workflows/MainWindow.h"

namespace pravex::workflows {

class DiagnosticXml {
public:
  explicit DiagnosticXml(MainWindow& window) : w_(window) {}
  void Run();

private:
  MainWindow& w_;
};

} // namespace pravex::workflows
