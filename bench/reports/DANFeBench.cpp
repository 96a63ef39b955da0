// Time to write the DANFE PDF of a one-sheet note and of a ten-sheet note.
#include "support/NotaExemplo.h"
#include "reports/DANFeReport.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

using namespace pravex;

// The sample note is built once outside the loop. Each iteration draws it into a new in-memory
// PDF, so only drawing and PDF writing are timed.
void gerarPDF(benchmark::State& state, int itens) {
  const NFe nfe = reports::teste::notaExemplo(itens);
  reports::DANFeReport report;
  int folhas = 0;
  for (auto _ : state) {
    QBuffer destino;
    destino.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&destino);
    pdf.setResolution(600);
    // Desenhar returns the number of sheets drawn. The value from the last iteration becomes the
    // "folhas" counter, which shows whether the item count gave the intended sheet count.
    folhas = report.Desenhar(nfe, pdf);
    benchmark::DoNotOptimize(destino.size());
  }
  state.counters["folhas"] = folhas;
}

// 8 items for the one-sheet case and 320 for the ten-sheet case.
void BM_DANFE_UmaFolha(benchmark::State& state) { gerarPDF(state, 8); }
void BM_DANFE_DezFolhas(benchmark::State& state) { gerarPDF(state, 320); }

BENCHMARK(BM_DANFE_UmaFolha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DANFE_DezFolhas)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  // An offscreen platform is set only when the caller has not chosen one, so the benchmark runs
  // without a display.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Text drawn through QPdfWriter needs a QGuiApplication to exist before any benchmark runs.
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
