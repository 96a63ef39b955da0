#pragma once
// Printing again what the workflows produced: the DANFE of a note of "NF-e's de Saídas" to the
// printer and to PDF, and the PDF of the note a workflow last generated or sent.
#include "workflows/SessionTypes.h"

#include <QString>

#include <string>

namespace pravex::workflows {

class Printing {
public:
  explicit Printing(IssuerSession& s) : s_(s) {}

  void btn_ReimprimirClick(const SelectedRow& note);  // "IMPRIMIR" on "NF-e's de Saídas"
  void btnGerarPDFClick();     // "Gerar PDF" of the engine-operations panel

private:
  // The stored note of a key in the monthly folder of the NF-e folder; empty when there is none.
  std::string StoredNote(const std::string& accessKey, int year, int month);
  // An open-file dialog for the note's XML starting in the save folder; false when cancelled.
  bool ChooseNote(const QString& title, std::string& file);
  // Loads one file into the emptied note collection; a file without a note is a failure.
  void LoadNotes(const std::string& file, bool regenerate);
  // The model and the printing component of the current mode.
  void ChooseReport();

  IssuerSession& s_;
};

} // namespace pravex::workflows
