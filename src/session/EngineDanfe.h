#pragma once
// The engine's printing component: the main window's DANFE report or NFC-e receipt with the
// settings it keeps (DANFeReport1, DANFCeReport1). Without a display or printer (the command line)
// it can print into PDF files.
#include "engine/documents/DANFEInterface.h"
#include "session/DanfeReports.h"
#include "session/Printout.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pravex::session {

class EngineDanfe : public DANFEInterface {
public:
  explicit EngineDanfe(DanfeReports& reports) : reports_(reports) {}

  // "Printing" writes the PDF instead, for runs without a printer.
  bool PrintToPdf = false;
  // Set by a face that can offer the file: on a machine without a printer the DANFE, the event
  // and the voiding receipt are saved as PDF in their folder and this is told the file and what it
  // holds ("DANFE", "evento", "comprovante da inutilização"). Unset, printing there fails.
  std::function<void(const std::string& pdfFile, const QString& document)> SavedWithoutPrinter;
  // While held, a PDF saved for want of a printer is not offered at once and every printout is
  // noted: the workflow tells them after its outcome.
  void HoldOffers(bool hold) { holdOffers_ = hold; }
  // What became of the printouts noted since the last call.
  std::vector<Printout> TakePrintouts() { return std::exchange(printouts_, {}); }

  void ImprimirDANFE(NotaFiscal& nota) override;
  void ImprimirDANFEPDF(NotaFiscal& nota) override;
  std::string ArquivoPDF() const override { return arquivoPDF_; }
  TpImp TipoDANFE() const override;
  // Events and voidings always print on the NF-e DANFE report's settings.
  void ImprimirEvento(const EventoNFe& eventos, NotasFiscais& notas) override;
  void ImprimirEventoPDF(const EventoNFe& eventos, NotasFiscais& notas) override;
  void ImprimirInutilizacao(const InutNFe& inutilizacao, NotasFiscais& notas) override;
  void ImprimirInutilizacaoPDF(const InutNFe& inutilizacao, NotasFiscais& notas) override;

private:
  // The NFC-e receipt is the engine's DANFE (NFC-e mode).
  bool Receipt() const;
  // Without a printer and with a face to offer the file: writes the PDF, offers it, true.
  bool SavedAsPdf(const QString& printer, const QString& document, const std::function<void()>& writePdf);

  // The DANFE or the NFC-e receipt into its PDF file, noting nothing.
  void WriteDanfePdf(NotaFiscal& nota);
  // Notes one printout done on `printer`, or saved as PDF when it is empty.
  void Printed(const QString& document, const QString& printer, bool withoutPrinter = false);

  DanfeReports& reports_;
  std::string arquivoPDF_;
  bool holdOffers_ = false;
  std::vector<Printout> printouts_;
};

} // namespace pravex::session
