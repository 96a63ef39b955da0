// Time to write the PDF of one correction-letter printout with its note (goal: 30 ms).
#include "support/NotaExemplo.h"
#include "engine/events/EventoNFe.h"
#include "reports/DANFeEventReport.h"
#include "reports/danfe/DesenhoDANFE.h"

#include <QBuffer>
#include <QPdfWriter>
#include <benchmark/benchmark.h>

namespace {

using namespace pravex;

// A single correction-letter event for an 8-item sample note is set up once. Only the drawing of
// event plus note into a new in-memory PDF is timed.
void BM_ImpressaoEvento(benchmark::State& state) {
  const NFe nfe = reports::teste::notaExemplo(8);
  EventoNFe eventos;
  ItemEvento& item = eventos.Evento.emplace_back();
  item.InfEvento.tpEvento = teCCe;
  // The event's key is taken from the same note that is passed to Desenhar, so event and note
  // match.
  item.InfEvento.chNFe = reports::chaveDoDocumento(nfe);
  item.InfEvento.nSeqEvento = 1;
  item.InfEvento.detEvento.xCorrecao = "Peso bruto correto: 12,5 kg|Volumes: 3";
  item.InfEvento.detEvento.xCondUso = std::string(kCondicaoUsoCCeSemAcentos);
  // A filled return with cStat 135 and a protocol number gives the report a registered event to
  // print.
  item.RetInfEvento = {.cStat = 135, .xMotivo = "Evento registrado e vinculado a NF-e", .nProt = "135240000000002"};
  reports::DANFeEventReport relatorio;
  for (auto _ : state) {
    QBuffer destino;
    destino.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&destino);
    pdf.setResolution(600);
    // The note goes in as a pointer list, and the printed date/time is a fixed string, so every
    // iteration draws the same text.
    benchmark::DoNotOptimize(relatorio.Desenhar(eventos, {&nfe}, pdf, QStringLiteral("10/05/2024 10:00:00")));
  }
}
BENCHMARK(BM_ImpressaoEvento)->Unit(benchmark::kMillisecond);

} // namespace
