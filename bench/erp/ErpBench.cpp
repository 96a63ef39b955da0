// The lists "Saídas" and "Xml Saídas" over 1,000,000 orders, the recipient of a removed order, and
// every composition query of a 50-item order.
#include "BenchHome.h"
#include "erp/Dm.h"
#include "erp/DmNFe.h"
#include "erp/Sql.h"
#include "erp/lists/ListFetch.h"
#include "erp/lists/ListSql.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>
#include <stdexcept>

namespace {

using namespace pravex;

erp::Dm& connection() {
  static std::unique_ptr<erp::Dm> dm = [] {
    auto made = std::make_unique<erp::Dm>(bench::benchHome());
    made->connect();
    return made;
  }();
  return *dm;
}

// "Saídas" (model 55) on opening: the query run and its first screen of rows taken, as the window
// shows them before the rest arrives.
void BM_SaidasFirstScreen(benchmark::State& state) {
  QSqlDatabase& db = connection().MyDB();
  const erp::lists::ListQuery list = erp::lists::OrdersBase(moNFe);
  std::size_t rows = 0;
  for (auto _ : state) {
    erp::lists::ListCursor cursor(db, list);
    erp::lists::ListRows screen;
    cursor.Take(64, screen);
    rows = screen.size();
    benchmark::DoNotOptimize(screen);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_SaidasFirstScreen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A list's every row: run, then fetch to the end.
void FetchWhole(benchmark::State& state, const erp::lists::ListQuery& list) {
  std::size_t rows = 0;
  for (auto _ : state) {
    const erp::lists::FetchedRows fetched = erp::lists::Fetch(connection().MyDB(), list);
    rows = fetched.rows.size();
    benchmark::DoNotOptimize(fetched);
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_SaidasList30Days(benchmark::State& state) { FetchWhole(state, erp::lists::OrdersBase(moNFe)); }
BENCHMARK(BM_SaidasList30Days)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_XmlSaidas(benchmark::State& state) { FetchWhole(state, erp::lists::XmlsBase(moNFe)); }
BENCHMARK(BM_XmlSaidas)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The recipient's e-mail and event state of an order removed after its cancellation.
void BM_ConsultaDestRemovedOrder(benchmark::State& state) {
  erp::Dm_NFe module(connection().MyDB());
  std::size_t rows = 0;
  for (auto _ : state) {
    rows = module.ConsultaDest(bench::kRemovedOrder).size();
    benchmark::DoNotOptimize(rows);
  }
  if (rows != 1) state.SkipWithError("the removed benchmark order has no return record");
}
BENCHMARK(BM_ConsultaDestRemovedOrder)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Every composition query of one order as the composer asks them: the items' tax datasets once
// for all the items, each item's rows taken from them; the number of items.
long long compositionReads(erp::Dm_NFe& module, long long order) {
  std::size_t fetched = module.IDNFe(order).size() + module.Destinatario(order).size() +
                        module.TranspEndEntrega(order).size();
  const erp::Rows products = module.Produtos(order);
  for (auto dataset : {&erp::Dm_NFe::ICMS, &erp::Dm_NFe::PIS, &erp::Dm_NFe::PISST, &erp::Dm_NFe::COFINS,
                       &erp::Dm_NFe::COFINSST, &erp::Dm_NFe::IbsCbs}) {
    const erp::RowsByItem byItem = (module.*dataset)(order);
    for (const erp::Row& product : products)
      fetched += byItem.Of(product.integer("CODIGO"), product.integer("NFSI_ID")).size();
  }
  fetched += module.ICMSTot(order).size() + module.IbsCbsTot(order).size() + module.Transp(order).size() +
             module.TranspVeiculo(order).size() + module.TranspVolume(order).size() +
             module.FormaPag(order).size() + module.Duplicatas(order).size() +
             module.AutDocsXml(order).size() + module.InfAdicIbsCbs(order).size();
  benchmark::DoNotOptimize(fetched);
  return static_cast<long long>(products.size());
}

// The composition as the composer runs it: one read batch per note.
void BM_Composition50Items(benchmark::State& state) {
  erp::Dm_NFe module(connection().MyDB());
  long long items = 0;
  for (auto _ : state) {
    erp::ReadBatch batch(connection().MyDB());
    items = compositionReads(module, bench::kFiftyItemOrder);
  }
  if (items != 50) state.SkipWithError("the benchmark order does not have 50 items");
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_Composition50Items)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same reads without a batch: each prepared and committed on its own.
void BM_Composition50ItemsUnbatched(benchmark::State& state) {
  erp::Dm_NFe module(connection().MyDB());
  long long items = 0;
  for (auto _ : state) items = compositionReads(module, bench::kFiftyItemOrder);
  if (items != 50) state.SkipWithError("the benchmark order does not have 50 items");
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_Composition50ItemsUnbatched)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
