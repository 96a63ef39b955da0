#pragma once
// Printing again what the workflows produced: the DANFE of a note of "NF-e's de Saídas" to the
// printer and to PDF, the PDF of the note a workflow last generated or sent, the printout of an
// event (cancellation or correction letter) and the receipt of a voiding.
#include "workflows/PendingEventResult.h"
#include "workflows/SessionTypes.h"

#include <QString>

#include <functional>
#include <string>

namespace pravex::workflows {

// The last event recorded for a note of "NF-e's de Saídas": its cancellation when registered,
// else its last correction letter (none: a cancellation is looked for).
PendingEventResult LastEventOf(const SelectedRow& note);

class Printing {
public:
  explicit Printing(IssuerSession& s) : s_(s) {}

  void btn_ReimprimirClick(const SelectedRow& note);  // "IMPRIMIR" on "NF-e's de Saídas"
  void btnGerarPDFClick();     // "Gerar PDF" of the engine-operations panel
  // "Imprimir Evento": the event last sent for the selected note of "NF-e's de Saídas", read
  // from its file (or one the operator picks).
  void btnImprimirCCeClick(const SelectedRow& note, const PendingEventResult& pending);
  void Button18Click(const SelectedRow& xml); // "IMPRIMIR" on "Xml Saídas": the voiding receipt

  // The events the engine holds (just sent), and a stored voiding, on the NF-e report.
  void PrintSentEvents();
  void PrintVoiding(const std::string& file);

private:
  // The stored note of a key in the monthly folder of the NF-e folder; empty when there is none.
  std::string StoredNote(const std::string& accessKey, int year, int month);
  // An open-file dialog for the note's XML starting in the save folder; false when cancelled.
  bool ChooseNote(const QString& title, std::string& file);
  // Loads one file into the emptied note collection; a file without a note is a failure.
  void LoadNotes(const std::string& file, bool regenerate);
  // The model and the printing component of the current mode.
  void ChooseReport();
  // Runs `print` on the NF-e report and gives the NFC-e mode its receipt back afterwards.
  void OnDANFeReport(const std::function<void()>& print);
  // Loads a stored voiding and prints its receipt and PDF on the report in use.
  void PrintVoidingFile(const std::string& file);

  IssuerSession& s_;
};

} // namespace pravex::workflows
