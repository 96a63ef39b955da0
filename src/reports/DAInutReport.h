#pragma once
// The voiding receipt: one portrait page for a voided range, with the issuer when a note is at hand;
// to the printer or to PDF.
#include "engine/events/InutNFe.h"
#include "reports/eventos/OpcoesEventos.h"

#include <QString>

#include <string>

class QPagedPaintDevice;

namespace pravex {
struct NFe;
}

namespace pravex::reports {

class DAInutReport {
public:
  OpcoesEventos Opcoes;

  // `nota`: a note whose issuer is shown (none: no issuer block).
  void Desenhar(const InutNFe& inutilizacao, const NFe* nota, QPagedPaintDevice& dispositivo,
                const QString& impressaoEm);
  void ImprimirInutilizacao(const InutNFe& inutilizacao, const NFe* nota);
  // Writes the PDF into Opcoes.PathPDF, named by the Id digits + "-procInutNFe.pdf"; gives its full name.
  std::string ImprimirInutilizacaoPDF(const InutNFe& inutilizacao, const NFe* nota);
  void GerarPDF(const InutNFe& inutilizacao, const NFe* nota, const std::string& arquivo);
};

} // namespace pravex::reports
