#pragma once
// The NF-e DANFE report (portrait or landscape): prints a document on the chosen printer or
// exports it to PDF. Its settings are the public members inherited from OpcoesDANFE.
#include "engine/model/NFeModel.h"
#include "reports/danfe/OpcoesDANFE.h"

#include <string>
#include <vector>

class QPagedPaintDevice;

namespace pravex::reports {

class DANFeReport : public OpcoesDANFE {
public:
  std::string PathPDF;        // folder of exported PDFs
  std::string NomeDocumento;  // file name used instead of key + "-nfe.pdf" when set
  std::string Impressora;     // printer name; "Não há impressora instalada!" when the machine has none
  int NumCopias = 1;

  // Prints the document on `Impressora`. Throws EDFeException when the printer is missing.
  void ImprimirDANFE(const NFe& nfe);
  // Writes the document's PDF into PathPDF and returns its full name; remembered in ArquivoPDF.
  std::string ImprimirDANFEPDF(const NFe& nfe);
  // Starts a new list of written PDF names (one export run of the engine).
  void LimparArquivoPDF() { arquivosPDF_.clear(); }
  // Names of the PDFs written since the last LimparArquivoPDF, one per line.
  std::string ArquivoPDF() const;

  // Writes the PDF to an explicit file (command line, tests).
  void GerarPDF(const NFe& nfe, const std::string& arquivo);
  // Draws on any paged device; returns the number of sheets.
  int Desenhar(const NFe& nfe, QPagedPaintDevice& dispositivo);

private:
  std::vector<std::string> arquivosPDF_;
};

} // namespace pravex::reports
