// Schema validation of a 50-item note with the compiled schema already cached (goal: ≤ 2 ms median):
// through the parsed tree, and while parsing as `validar` does.
#include "engine/core/PastaPrograma.h"
#include "engine/schema/ListaSchemas.h"
#include "engine/schema/StreamingNoteValidator.h"
#include "engine/schema/ValidadorSchema.h"
#include "engine/xml/SafeXml.h"

#include "support/AmostraNFe.h"

#include <benchmark/benchmark.h>

namespace {

// The programs of a build tree find the schemas beside them.
std::string PastaSchemas() { return pravex::PastaPrograma() + "/Schemas"; }

void BM_ValidarNFe50Itens(benchmark::State& state) {
  const std::string xml = pravex::teste::AmostraNFeProc(50);
  pravex::schema::ListaSchemas lista;
  const std::string xsd = lista.Localizar(PastaSchemas(), "Nfe", 4.00);
  std::string mensagem;
  if (!pravex::schema::Validar(pravex::teste::AmostraNFe(50), xsd, mensagem)) state.SkipWithError(mensagem.c_str());
  for (auto _ : state) {
    auto doc = pravex::xml::parseUntrusted(xml);
    const bool valido = pravex::schema::ValidarElemento(pravex::schema::LocalizarNFe(doc.get()), xsd, mensagem);
    benchmark::DoNotOptimize(valido);
  }
}
BENCHMARK(BM_ValidarNFe50Itens)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ValidarNFe50ItensAoLer(benchmark::State& state) {
  const std::string xml = pravex::teste::AmostraNFeProc(50);
  pravex::schema::StreamingNoteValidator validador(PastaSchemas());
  if (const std::string motivo = validador.Validate(xml); !motivo.empty()) state.SkipWithError(motivo.c_str());
  for (auto _ : state) benchmark::DoNotOptimize(validador.Validate(xml));
}
BENCHMARK(BM_ValidarNFe50ItensAoLer)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
