#pragma once
// The engine's printing component: the main window's DANFE report or NFC-e receipt with the
// settings it keeps (DANFeReport1, DANFCeReport1). Without a display or printer (the command line)
// it can print into PDF files.
#include "engine/documents/DANFEInterface.h"
#include "session/DanfeReports.h"

#include <functional>
#include <string>

namespace pravex::session {

class EngineDanfe : public DANFEInterface {
public:
  explicit EngineDanfe(DanfeReports& reports) : reports_(reports) {}

  // "Printing" writes the PDF instead, for runs without a printer.
  bool PrintToPdf = false;
  // Set by a face that can offer the file: on a machine without a printer the DANFE is saved as
  // PDF in its folder and this is told the file. Unset, printing there fails.
  std::function<void(const std::string& pdfFile)> SavedWithoutPrinter;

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

  DanfeReports& reports_;
  std::string arquivoPDF_;
};

} // namespace pravex::session
