// Reading a 50-item note of the text layout (goal: 1 ms).
#include "engine/txt/NFeRTXT.h"

#include "support/NotasTXT.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// The support library's note with its item records (H up to the W group) repeated 50 times.
std::string nota50ItensTXT() {
  std::vector<std::string> l = pravex::teste::notaTXT("4.00", true);
  const auto h = std::find_if(l.begin(), l.end(), [](const std::string& s) { return s.rfind("H|", 0) == 0; });
  const auto w = std::find_if(l.begin(), l.end(), [](const std::string& s) { return s.rfind("W|", 0) == 0; });
  const std::vector<std::string> item(h, w);
  l.erase(h, w);
  auto at = std::find_if(l.begin(), l.end(), [](const std::string& s) { return s.rfind("W|", 0) == 0; });
  for (int i = 0; i < 50; ++i) at = l.insert(at, item.begin(), item.end()) + static_cast<long>(item.size());
  l.insert(l.begin(), "NOTAFISCAL|1|");
  return pravex::teste::juntar(l);
}

void BM_LerTxt50Itens(benchmark::State& state) {
  const std::string texto = nota50ItensTXT();
  for (auto _ : state) {
    pravex::NFeRTXT leitor;
    leitor.CarregarTexto(texto);
    if (!leitor.LerTxt() || leitor.Notas().front().det.size() != 50) state.SkipWithError("nota não lida");
    benchmark::DoNotOptimize(leitor.Notas().front().det.back().prod.vProd);
  }
}
BENCHMARK(BM_LerTxt50Itens)->Unit(benchmark::kMicrosecond);

} // namespace
