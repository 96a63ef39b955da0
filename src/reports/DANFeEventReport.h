#pragma once
// The event printout (cancellation or correction letter): one portrait page per event of the batch,
// with the note's issuer and recipient when the note is at hand; to the printer or to PDF.
#include "engine/events/EventoNFe.h"
#include "reports/eventos/OpcoesEventos.h"

#include <QString>

#include <string>
#include <vector>

class QPagedPaintDevice;

namespace pravex {
struct NFe;
}

namespace pravex::reports {

class DANFeEventReport {
public:
  OpcoesEventos Opcoes;

  // `notas`: the notes at hand; an event shows the one of its key. Returns the pages drawn.
  int Desenhar(const EventoNFe& eventos, const std::vector<const NFe*>& notas, QPagedPaintDevice& dispositivo,
               const QString& impressaoEm);
  void ImprimirEvento(const EventoNFe& eventos, const std::vector<const NFe*>& notas);
  // Writes the PDF into Opcoes.PathPDF, named by the first event's Id digits + "-procEventoNFe.pdf";
  // gives its full name.
  std::string ImprimirEventoPDF(const EventoNFe& eventos, const std::vector<const NFe*>& notas);
  void GerarPDF(const EventoNFe& eventos, const std::vector<const NFe*>& notas, const std::string& arquivo);
};

} // namespace pravex::reports
