#pragma once
// The NF-e DANFE report (portrait or landscape): prints a document on the chosen printer or
// exports it to PDF, and the event and voiding printouts; the engine reaches it through DANFEInterface.
#include "engine/documents/DANFEInterface.h"
#include "engine/model/NFeModel.h"
#include "reports/danfe/OpcoesDANFE.h"
#include "reports/eventos/OpcoesEventos.h"

#include <string>

class QPagedPaintDevice;

namespace pravex::reports {

class DANFeReport : public DANFEInterface {
public:
  OpcoesDANFE Opcoes;
  std::string PathPDF;        // folder of exported PDFs
  std::string NomeDocumento;  // file name used instead of key + "-nfe.pdf" when set
  std::string Impressora;     // printer name; "Não há impressora instalada!" when the machine has none
  int NumCopias = 1;

  // Prints the document on `Impressora`. Throws EDFeException when the printer is missing.
  void ImprimirDANFE(const NFe& nfe);
  void ImprimirDANFE(NotaFiscal& nota) override;
  // Writes the document's PDF into PathPDF (key + "-nfe.pdf" unless NomeDocumento is set) and
  // returns its full name, which ArquivoPDF gives afterwards.
  std::string ImprimirDANFEPDF(const NFe& nfe);
  void ImprimirDANFEPDF(NotaFiscal& nota) override;
  std::string ArquivoPDF() const override { return arquivoPDF_; }
  TpImp TipoDANFE() const override { return Opcoes.TipoDANFE; }

  // The event and voiding printouts with this report's logo, system, user, printer and PDF folder;
  // the PDF's name is given by ArquivoPDF afterwards.
  void ImprimirEvento(const EventoNFe& eventos, NotasFiscais& notas) override;
  void ImprimirEventoPDF(const EventoNFe& eventos, NotasFiscais& notas) override;
  void ImprimirInutilizacao(const InutNFe& inutilizacao, NotasFiscais& notas) override;
  void ImprimirInutilizacaoPDF(const InutNFe& inutilizacao, NotasFiscais& notas) override;

  // Writes the PDF to an explicit file (command line, tests).
  void GerarPDF(const NFe& nfe, const std::string& arquivo);
  // Draws on any paged device; returns the number of sheets.
  int Desenhar(const NFe& nfe, QPagedPaintDevice& dispositivo);

private:
  OpcoesEventos OpcoesDosEventos() const;
  std::string arquivoPDF_;
};

} // namespace pravex::reports
