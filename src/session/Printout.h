#pragma once
// What became of one printout of a workflow: printed, or saved as a PDF file.
#include <QString>

#include <string>

namespace pravex::session {

struct Printout {
  QString Document;    // "DANFE", "evento", "comprovante da inutilização"
  QString Printer;     // where it was printed; empty when it was saved as PDF instead
  std::string PdfFile; // the PDF written in its place
  // Saved for want of a printer, where the face can open it: offered to the operator.
  bool WithoutPrinter = false;
};

} // namespace pravex::session
