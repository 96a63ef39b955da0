// Writing and reading a 50-item NF-e (goal: 1 ms each).
#include "engine/xml/NFeXmlReader.h"
#include "engine/xml/NFeXmlWriter.h"

#include "support/NFeFixture.h"

#include <benchmark/benchmark.h>

namespace {

// Cycles the fixture's items: with three models, items 1 to 50 copy models 0, 1, 2, 0 and so on.
// Each copy gets nItem i+1, so the numbering runs 1 to 50.
pravex::NFe nota50Itens() {
  pravex::NFe n = pravex::teste::notaCompleta(pravex::crtRegimeNormal);
  pravex::teste::assinaturaFicticia(n);
  const std::vector<pravex::Det> modelos = n.det;
  n.det.clear();
  for (int i = 0; i < 50; ++i) {
    pravex::Det d = modelos[static_cast<std::size_t>(i) % modelos.size()];
    d.nItem = i + 1;
    n.det.push_back(d);
  }
  return n;
}

void BM_GerarXml50Itens(benchmark::State& state) {
  pravex::NFe n = nota50Itens();
  pravex::NFeXmlWriter w(n);
  w.Opcoes.TimeZoneModo = pravex::tzPorUF;
  // The writer and its note are built once, outside the loop, so each iteration times only
  // GerarXml.
  for (auto _ : state) benchmark::DoNotOptimize(w.GerarXml());
}
BENCHMARK(BM_GerarXml50Itens)->Unit(benchmark::kMicrosecond);

void BM_LerXml50Itens(benchmark::State& state) {
  pravex::NFe n = nota50Itens();
  pravex::NFeXmlWriter w(n);
  w.Opcoes.TimeZoneModo = pravex::tzPorUF;
  const std::string xml = w.GerarXml();
  pravex::NFe lida;
  for (auto _ : state) {
    // A new reader is made on each iteration, but it fills the same NFe object, which is reused.
    pravex::NFeXmlReader(lida).LerXml(xml);
    benchmark::DoNotOptimize(lida.det.size());
  }
}
BENCHMARK(BM_LerXml50Itens)->Unit(benchmark::kMicrosecond);

} // namespace
