// Schema validation of a 50-item note with the compiled schema already cached (goal: ≤ 2 ms median).
#include "engine/core/PastaPrograma.h"
#include "engine/schema/ListaSchemas.h"
#include "engine/schema/ValidadorSchema.h"
#include "engine/xml/SafeXml.h"

#include "support/AmostraNFe.h"

#include <benchmark/benchmark.h>

namespace {

// The programs of a build tree find the schemas beside them.
std::string SchemaNFe() {
  pravex::schema::ListaSchemas lista;
  return lista.Localizar(pravex::PastaPrograma() + "/Schemas", "Nfe", 4.00);
}

void BM_ValidarNFe50Itens(benchmark::State& state) {
  const std::string xml = pravex::teste::AmostraNFeProc(50);
  const std::string xsd = SchemaNFe();
  std::string mensagem;
  if (!pravex::schema::Validar(pravex::teste::AmostraNFe(50), xsd, mensagem)) state.SkipWithError(mensagem.c_str());
  for (auto _ : state) {
    auto doc = pravex::xml::parseUntrusted(xml);
    const bool valido = pravex::schema::ValidarElemento(pravex::schema::LocalizarNFe(doc.get()), xsd, mensagem);
    benchmark::DoNotOptimize(valido);
  }
}
BENCHMARK(BM_ValidarNFe50Itens)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
