// Signing and verifying a 50-item NF-e, and signing a batch of 50 notes (goals: 2 ms, 1 ms, 100 ms).
#include "support/SignatureFixtures.h"
#include "support/NFeExemplo.h"

#include <benchmark/benchmark.h>

namespace pravex {
namespace {

// One DFeSSL is shared by every benchmark in this file, so loading the certificate is not repeated
// by each signing call.
DFeSSL& Ssl() {
  static DFeSSL ssl;
  // The comma expression configures the PFX, loads the certificate, then yields true, so both
  // calls run once when the static is first initialised.
  static const bool pronto = (teste::ConfigurarPfx(ssl, "empresa.pfx"), ssl.CarregarCertificado(), true);
  (void)pronto;
  return ssl;
}

void AssinarNFe50Itens(benchmark::State& state) {
  const std::string xml = teste::NFeExemplo(50);
  for (auto _ : state) benchmark::DoNotOptimize(Ssl().Assinar(xml, "NFe", "infNFe"));
  // The label reports the unsigned XML's size in bytes.
  state.SetLabel(std::to_string(xml.size()) + " bytes");
}
BENCHMARK(AssinarNFe50Itens)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void VerificarNFe50Itens(benchmark::State& state) {
  // Signing happens once before the loop, so only verification is timed. mensagem receives the
  // reason when a check fails.
  const std::string assinado = Ssl().Assinar(teste::NFeExemplo(50), "NFe", "infNFe");
  std::string mensagem;
  for (auto _ : state) {
    if (!Ssl().VerificarAssinatura(assinado, mensagem, "infNFe")) state.SkipWithError(mensagem.c_str());
  }
}
BENCHMARK(VerificarNFe50Itens)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void AssinarLote50Notas(benchmark::State& state) {
  // Fifty copies of the same 50-item note, so each iteration's time covers the whole batch.
  const std::vector<std::string> lote(50, teste::NFeExemplo(50));
  for (auto _ : state)
    for (const auto& xml : lote) benchmark::DoNotOptimize(Ssl().Assinar(xml, "NFe", "infNFe"));
}
BENCHMARK(AssinarLote50Notas)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
} // namespace pravex
