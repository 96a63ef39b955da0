// "GERAR XML" on a 50-item order through the real main window (offscreen), the network excluded:
// compose, generate, sign, validate, store twice and record the outcome. Goal: 30 ms per order.
// Beside the whole workflow, its stages one by one, each from the state the stage before leaves.
// The database keeps forced writes, as a real one does: every commit waits for the disk, so the
// wall time follows the disk's load while the CPU time is the program's own work.
#include "composition/ComposeOrderNFe.h"
#include "engine/certificates/DFeCertStore.h"
#include "erp/Dm.h"
#include "erp/DmNFe.h"
#include "erp/Sql.h"
#include "shell/AccessCodes.h"
#include "shell/DataModuleSource.h"
#include "shell/F_PravexNFe.h"
#include "shell/SettingsPage.h"
#include "workflows/NoteFolders.h"
#include "workflows/ScriptedOperator.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace pravex::bench {
namespace {
namespace fs = std::filesystem;

constexpr long long kOrder = 1900000;  // the 50-item order of bench/fifty-item-order.sql
constexpr char kAccessCode[] = "CODIGO-DO-BENCHMARK";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// A base folder of this run with the order, the test company's certificate in a private store and
// homologation unlocked; the main window over it.
class Bench {
public:
  Bench() : home_(fs::temp_directory_path() / ("pravex-wfbench-" + std::to_string(::getpid()))) {
    fs::remove_all(home_);
    const std::string command = "bash '" PRAVEX_BENCH_WORKFLOW_SCRIPT "' '" + home_.string() + "'";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
    const std::string ini = std::regex_replace(ReadFile(home_ / "dbxconnections.ini"),
                                               std::regex("Database=[^\r\n]*"),
                                               "Database=" + (home_ / "DB/PRAVEX.FDB").string());
    std::ofstream(home_ / "dbxconnections.ini", std::ios::binary | std::ios::trunc) << ini;

    const fs::path store = home_ / "certificados";
    setenv("PRAVEXNFE_CERT_STORE", store.c_str(), 1);
    const fs::path pki = PRAVEX_TEST_PKI_DIR;
    const std::string serial = DFeCertStore(store.string())
                                   .Importar(ReadFile(pki / "empresa.pfx"), Trimmed(ReadFile(pki / "pfx-password.txt")))
                                   .NumeroSerie;
    std::ofstream(home_ / "pravexnfe.ini", std::ios::binary)
        << "[Certificado]\nNumSerie=" << serial << "\n\n[Ambiente]\nCodigosHomologacao="
        << shell::AccessCodes::MakeEntry(QString::fromLatin1(kAccessCode), 1000).toStdString() << "\n";

    dm_ = std::make_unique<erp::Dm>(home_);
    dm_->connect();
    dmNFe_ = std::make_unique<erp::Dm_NFe>(dm_->MyDB());
    erp_ = std::make_unique<shell::DataModuleSource>(*dm_, *dmNFe_);
    shell::F_PravexNFe::Context ctx;
    ctx.baseFolder = QString::fromStdString(home_.string());
    ctx.settingsFile = QString::fromStdString((home_ / "pravexnfe.ini").string());
    ctx.erp = erp_.get();
    ctx.op = &op_;
    ctx.askAccessCode = [] { return std::optional<QString>(QString::fromLatin1(kAccessCode)); };
    ctx.defaultPrinter = [] { return QStringLiteral("Não há impressora instalada!"); };
    window_ = std::make_unique<shell::F_PravexNFe>(ctx);
    window_->Settings->RGTipoAmb->setItemIndex(1);
    if (!window_->Logado) throw std::runtime_error("the main window did not log in");
    window_->LoadIssuerSettings();

    // The number is linked once, as the button does before the workflow.
    workflows::Emission& e = window_->Emissao;
    e.CurrentOrderId = kOrder;
    if (!e.CheckLinkedNumber(kOrder, 55)) e.ReserveInvoiceNumber(kOrder, 55);
    // One generation links the random code to the order too; every stage then starts from a
    // generated-before order, the road of a re-generation.
    long long returnId = 0;
    e.RunEmissionWorkflow(55, workflows::EmissionAction::Generate, returnId);
    if (returnId == 0) throw std::runtime_error("the first generation failed: " + e.LastFailure);
    ResetOrder();
  }

  ~Bench() {
    window_.reset();
    erp_.reset();
    dmNFe_.reset();
    dm_.reset();
    std::error_code ec;
    fs::remove_all(home_, ec);
  }

  shell::F_PravexNFe& W() { return *window_; }
  workflows::Emission& E() { return window_->Emissao; }
  NotasFiscais& Notas() { return window_->NFeEngine1.NotasFiscais(); }

  // The order back to "not generated": no return record, no outcome, no additional information.
  void ResetOrder() {
    const erp::Rows order = erp::openQuery(dm_->MyDB(), "SELECT NFS_LK_INFADIC FROM EMP_NFS WHERE NFS_ID = ?", {kOrder});
    erp::executeAtomic(dm_->MyDB(), "DELETE FROM EMP_NFS_RETORNO WHERE NFSR_FKNFS_ID = ?", {kOrder});
    erp::executeAtomic(dm_->MyDB(), "UPDATE EMP_NFS SET NFS_NF_RET = NULL, NFS_LK_INFADIC = NULL WHERE NFS_ID = ?",
                       {kOrder});
    if (!order.empty() && !order.front().isNull("NFS_LK_INFADIC"))
      erp::executeAtomic(dm_->MyDB(), "DELETE FROM EMP_NFS_INF_ADICIONAIS WHERE INFADIC_ID = ?",
                         {order.front().integer("NFS_LK_INFADIC")});
  }

  // The workflow's first stage as it runs it: the order's queries in one read batch.
  void Compose() {
    workflows::Emission& e = E();
    e.Composition.CompositionFailed.clear();
    e.Composition.ComposedAdditionalInfo.clear();
    W().Paths();
    Notas().Clear();
    e.RandomCode = dmNFe_->EditarPedido(kOrder).front().text("NFS_NF_CNF");
    const erp::Rows identification = dmNFe_->IDNFe(kOrder);
    const erp::Rows issuer = dmNFe_->Emitente();
    composition::OrderSources sources{*dmNFe_, W().NFeEngine1, op_, e.Composition, W().Choices(),
                                      composition::RowView::First(identification),
                                      composition::RowView::First(issuer), kOrder, [this] { return W().Now(); }};
    erp::ReadBatch batch(dm_->MyDB());
    composition::ComposeOrderNFe(sources, std::to_string(kOrder), e.RandomCode);
  }

  void GenerateAndSign() {
    Notas().GerarNFe();
    E().AccessKey = Notas()[0].NumID();
    Notas().Assinar();
  }

  // Stores the note where "GERAR XML" does and records the outcome on the order; the seconds of
  // its three parts are added to the times.
  struct RecordTimes {
    double files = 0, response = 0, database = 0;
  };
  void Record(RecordTimes& times) {
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); };
    workflows::Emission& e = E();
    auto start = Clock::now();
    Notas()[0].GravarXML();
    times.files += seconds(start);

    start = Clock::now();
    e.ShowSendResponse(0, W().Sincrono());
    e.CollectReturnValues(55, std::to_string(kOrder), 0, 0);
    times.response += seconds(start);

    start = Clock::now();
    auto& arquivos = W().NFeEngine1.Configuracoes().Arquivos();
    arquivos.setSepararPorMes(false);
    arquivos.PathNFe = workflows::InProcessingFolder(W().ExecutableFolder(), 55);
    Notas()[0].GravarXML();
    W().Paths();
    times.files += seconds(start);

    start = Clock::now();
    e.RecordKeyAndCode(kOrder, e.AccessKey, e.RandomCode);
    e.RecordOrderOutcome(kOrder, e.Composition.ComposedAdditionalInfo);
    e.CurrentReturnId = e.AppendReturnRecord(e.Values, kOrder, e.AccessKey);
    times.database += seconds(start);
  }

private:
  fs::path home_;
  ScriptedOperator op_;
  std::unique_ptr<erp::Dm> dm_;
  std::unique_ptr<erp::Dm_NFe> dmNFe_;
  std::unique_ptr<shell::DataModuleSource> erp_;
  std::unique_ptr<shell::F_PravexNFe> window_;
};

// Made by the first benchmark, ended by main while the application still lives.
std::unique_ptr<Bench> bench;

Bench& Home() {
  if (!bench) bench = std::make_unique<Bench>();
  return *bench;
}

// Ends a benchmark's loop with the timer running, as the library wants it.
bool Failed(benchmark::State& state, const std::string& what, bool paused = false) {
  if (paused) state.ResumeTiming();
  state.SkipWithError(what.c_str());
  return true;
}

void BM_EmissionWorkflow(benchmark::State& state) {
  Bench& b = Home();
  b.ResetOrder();
  for (auto _ : state) {
    long long returnId = 0;
    b.E().CurrentOrderId = kOrder;
    b.E().Composition.ComposedAdditionalInfo.clear();  // as the button does
    b.E().RunEmissionWorkflow(55, workflows::EmissionAction::Generate, returnId);
    state.PauseTiming();
    if (returnId == 0 || !b.E().Composition.CompositionFailed.empty())
      if (Failed(state, "the workflow stopped: " + b.E().LastFailure, true)) break;
    b.ResetOrder();
    state.ResumeTiming();
  }
  // What the iterations made: the stored note and its items.
  const std::string note = ReadFile(workflows::InProcessingFolder(b.W().ExecutableFolder(), 55) +
                                    workflows::NoteFileName(b.E().AccessKey));
  std::size_t items = 0;
  for (std::size_t at = note.find("<det nItem="); at != std::string::npos; at = note.find("<det nItem=", at + 1)) ++items;
  state.counters["items"] = static_cast<double>(items);
  state.counters["bytes"] = static_cast<double>(note.size());
}

void BM_Compose(benchmark::State& state) {
  Bench& b = Home();
  for (auto _ : state) {
    b.Compose();
    if (!b.E().Composition.CompositionFailed.empty() && Failed(state, "the composition stopped")) break;
  }
}

void BM_GenerateAndSign(benchmark::State& state) {
  Bench& b = Home();
  for (auto _ : state) {
    state.PauseTiming();
    b.Compose();
    state.ResumeTiming();
    b.GenerateAndSign();
  }
}

void BM_Validate(benchmark::State& state) {
  Bench& b = Home();
  for (auto _ : state) {
    state.PauseTiming();
    b.Compose();
    b.GenerateAndSign();
    state.ResumeTiming();
    if (!b.Notas().Validar() && Failed(state, "the note is not valid")) break;
  }
}

void BM_Record(benchmark::State& state) {
  Bench& b = Home();
  b.ResetOrder();
  Bench::RecordTimes times;
  for (auto _ : state) {
    state.PauseTiming();
    b.Compose();
    b.GenerateAndSign();
    b.Notas().Validar();
    state.ResumeTiming();
    b.Record(times);
    state.PauseTiming();
    if (b.E().CurrentReturnId == 0 && Failed(state, "no return record", true)) break;
    b.ResetOrder();
    state.ResumeTiming();
  }
  // Milliseconds per iteration: the two stored files, the answer panes and return values, the
  // four writes to the database.
  const auto perIteration = [&](double seconds) {
    return benchmark::Counter(seconds * 1000, benchmark::Counter::kAvgIterations);
  };
  state.counters["files_ms"] = perIteration(times.files);
  state.counters["response_ms"] = perIteration(times.response);
  state.counters["database_ms"] = perIteration(times.database);
}

BENCHMARK(BM_EmissionWorkflow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateAndSign)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Validate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Record)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pravex::bench

int main(int argc, char** argv) {
  // The main window needs an application; offscreen unless the caller chose a platform.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  pravex::bench::bench.reset();
  return 0;
}
