// The order list of "Saídas" over 1,000,000 orders, and every composition query of a 50-item order.
#include "BenchHome.h"
#include "erp/Dm.h"
#include "erp/DmNFe.h"
#include "erp/Sql.h"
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

// What the list of "Saídas" (model 55) does on opening: prepare, run, fetch every row.
void BM_SaidasList30Days(benchmark::State& state) {
  QSqlDatabase& db = connection().MyDB();
  const erp::lists::ListQuery list = erp::lists::OrdersBase(moNFe);
  long long rows = 0;
  for (auto _ : state) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(list.sql)) throw std::runtime_error(query.lastError().text().toStdString());
    for (const QVariant& value : list.params) query.addBindValue(value);
    if (!query.exec()) throw std::runtime_error(query.lastError().text().toStdString());
    rows = 0;
    while (query.next()) ++rows;
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_SaidasList30Days)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
