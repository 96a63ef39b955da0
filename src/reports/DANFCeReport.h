#pragma once
// The NFC-e receipt (DANFE NFC-e) on a roll printer or in a PDF of the roll's width, and the
// cancellation receipt.
#include "engine/model/NFeModel.h"
#include "reports/nfce/OpcoesDANFCe.h"

#include <string>

class QPagedPaintDevice;

namespace pravex::reports {

class DANFCeReport {
public:
  OpcoesDANFCe Opcoes;
  std::string PathPDF;    // folder of exported PDFs
  std::string Impressora; // "Não há impressora instalada!" when the machine has none
  int NumCopias = 1;

  // Prints on `Impressora`; throws EDFeException when the printer is missing.
  void ImprimirDANFE(const NFe& nfe);
  // Writes key + "-nfe.pdf" into PathPDF and returns its full name.
  std::string ImprimirDANFEPDF(const NFe& nfe);
  void ImprimirDANFECancelado(const NFe& nfe);
  std::string ImprimirDANFECanceladoPDF(const NFe& nfe);
  // Writes the PDF to an explicit file (command line, tests).
  void GerarPDF(const NFe& nfe, const std::string& arquivo, bool cancelado = false);
  // Draws on any paged device, its page cut to the receipt's length.
  void Desenhar(const NFe& nfe, QPagedPaintDevice& dispositivo, bool cancelado = false) const;
};

} // namespace pravex::reports
