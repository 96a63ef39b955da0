// "GERAR XML" on a 50-item order on an issuer session (no window), the network excluded:
// compose, generate, sign, validate, store twice and record the outcome. Goal: 30 ms per order.
// "GERAR XML" of "Entradas" on a 50-item customer return: compose, sign, validate, store, check
// the signature on the stored file and record. Goal: 30 ms per note.
// The same for the demo's consumer sale as an NFC-e, its QR code included. Goal: 25 ms per note.
// Beside the whole workflow, its stages one by one, each from the state the stage before leaves.
// The database keeps forced writes, as a real one does: every commit waits for the disk, so the
// wall time follows the disk's load while the CPU time is the program's own work.
#include "engine/certificates/DFeCertStore.h"
#include "engine/key/ChaveAcesso.h"
#include "erp/Dm.h"
#include "erp/DmNFe.h"
#include "erp/Sql.h"
#include "operator/HeadlessOperator.h"
#include "session/AccessCodes.h"
#include "session/DataModuleSource.h"
#include "session/IssuerSession.h"
#include "workflows/ComposeOrder.h"
#include "workflows/Emission.h"
#include "workflows/EntryEmission.h"
#include "workflows/NoteFolders.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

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
constexpr long long kEntry = 1900123;  // the 50-item customer return of bench/fifty-item-return.sql
// The demo company's sale the return refers to.
const std::string kReferencedSale =
    pravex::GerarChaveAcesso(29, "12345678000195", 1, 55, 10010001, 1, 1001, pravex::DateTime{2026, 1, 20});
constexpr long long kConsumerSale = 1003;  // the demo's NFC-e order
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
// homologation unlocked; an issuer session over it.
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
        << session::AccessCodes::MakeEntry(QString::fromLatin1(kAccessCode), 1000).toStdString() << "\n";

    dm_ = std::make_unique<erp::Dm>(home_);
    dm_->connect();
    dmNFe_ = std::make_unique<erp::Dm_NFe>(dm_->MyDB());
    erp_ = std::make_unique<session::DataModuleSource>(*dm_, *dmNFe_);
    session::IssuerSession::Context ctx;
    ctx.baseFolder = QString::fromStdString(home_.string());
    ctx.settingsFile = QString::fromStdString((home_ / "pravexnfe.ini").string());
    ctx.erp = erp_.get();
    ctx.op = &op_;
    session_ = std::make_unique<session::IssuerSession>(ctx);
    session_->LoadIssuerSettings();
    if (session_->EscolherAmbiente(taHomologacao, [] { return std::optional<QString>(QString::fromLatin1(kAccessCode)); }) !=
        taHomologacao)
      throw std::runtime_error("the session did not log in");
    session_->LoadIssuerSettings();
    emission_ = std::make_unique<workflows::Emission>(*session_);
    entries_ = std::make_unique<workflows::EntryEmission>(*session_);
    records_ = std::make_unique<workflows::EmissionRecords>(*session_, state_);
    collector_ = std::make_unique<workflows::ReturnValuesCollector>(*session_, state_);
    response_ = std::make_unique<workflows::SendResponse>(*session_);

    // The number is linked once, as the button does before the workflow.
    workflows::OrderNumbering numbering(*session_);
    if (!numbering.CheckLinkedNumber(kOrder, moNFe)) numbering.ReserveInvoiceNumber(kOrder, moNFe);
    // One generation links the random code to the order too; every stage then starts from a
    // generated-before order, the road of a re-generation.
    const workflows::EmissionOutcome first = emission_->RunEmissionWorkflow(moNFe, workflows::EmissionAction::Generate, kOrder);
    if (first.ReturnId == 0) throw std::runtime_error("the first generation failed: " + first.Failure);
    ResetOrder();
  }

  ~Bench() {
    response_.reset();
    collector_.reset();
    records_.reset();
    emission_.reset();
    entries_.reset();
    session_.reset();
    erp_.reset();
    dmNFe_.reset();
    dm_.reset();
    std::error_code ec;
    fs::remove_all(home_, ec);
  }

  session::IssuerSession& S() { return *session_; }
  workflows::Emission& E() { return *emission_; }
  workflows::EntryEmission& Entries() { return *entries_; }
  // The return's row of "Entradas" as the button gets it.
  workflows::SelectedRow EntryRow() const {
    return erp::lists::ListRow(
        {{QStringLiteral("CODIGO"), QVariant::fromValue(kEntry)}, {QStringLiteral("VALOR"), QStringLiteral("1")}});
  }
  // The entry back to "not generated"; its number stays linked, as after a first attempt.
  void ResetEntry() {
    erp::executeAtomic(dm_->MyDB(), "DELETE FROM EMP_NFS_RETORNO WHERE NFSR_FKNFE_ID = ?", {kEntry});
    erp::executeAtomic(dm_->MyDB(), "UPDATE EMP_ENTRADA SET NFE_NF_RET = NULL WHERE NFE_ID = ?", {kEntry});
  }
  NotasFiscais& Notas() { return session_->Engine().NotasFiscais(); }

  // The order back to "not generated": no return record, no outcome, no additional information.
  void ResetOrder(long long id = kOrder) {
    const erp::Rows order = erp::openQuery(dm_->MyDB(), "SELECT NFS_LK_INFADIC FROM EMP_NFS WHERE NFS_ID = ?", {id});
    erp::executeAtomic(dm_->MyDB(), "DELETE FROM EMP_NFS_RETORNO WHERE NFSR_FKNFS_ID = ?", {id});
    erp::executeAtomic(dm_->MyDB(), "UPDATE EMP_NFS SET NFS_NF_RET = NULL, NFS_LK_INFADIC = NULL WHERE NFS_ID = ?",
                       {id});
    if (!order.empty() && !order.front().isNull("NFS_LK_INFADIC"))
      erp::executeAtomic(dm_->MyDB(), "DELETE FROM EMP_NFS_INF_ADICIONAIS WHERE INFADIC_ID = ?",
                         {order.front().integer("NFS_LK_INFADIC")});
  }

  // The workflow's first stage as it runs it: the order's queries in one read batch.
  void Compose() {
    state_.Composition.CompositionFailed.clear();
    state_.Composition.ComposedAdditionalInfo.clear();
    S().Paths();
    Notas().Clear();
    state_.CurrentOrderId = kOrder;
    state_.RandomCode = dmNFe_->EditarPedido(kOrder).front().text("NFS_NF_CNF");
    state_.Identification = dmNFe_->IDNFe(kOrder);
    workflows::ComposeOrder(S(), state_.Composition, moNFe, state_.Identification, kOrder, std::to_string(kOrder),
                            state_.RandomCode);
  }

  bool CompositionStopped() const { return !state_.Composition.CompositionFailed.empty(); }

  void GenerateAndSign() {
    Notas().GerarNFe();
    state_.AccessKey = Notas()[0].NumID();
    state_.KeyToRecord = true;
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
    auto start = Clock::now();
    Notas()[0].GravarXML();
    times.files += seconds(start);

    start = Clock::now();
    response_->ShowSendResponse(workflows::ResponseOf::NFe, S().Settings().Sincrono);
    collector_->CollectReturnValues(moNFe, std::to_string(kOrder), workflows::ReturnKind::Generated, 0);
    times.response += seconds(start);

    start = Clock::now();
    records_->SaveCopy(workflows::InProcessingFolder(S().ExecutableFolder(), moNFe), false);
    S().Paths();
    times.files += seconds(start);

    start = Clock::now();
    returnId = records_->RecordOutcome();
    times.database += seconds(start);
  }

  long long returnId = 0;

private:
  fs::path home_;
  HeadlessOperator op_;
  std::unique_ptr<erp::Dm> dm_;
  std::unique_ptr<erp::Dm_NFe> dmNFe_;
  std::unique_ptr<session::DataModuleSource> erp_;
  std::unique_ptr<session::IssuerSession> session_;
  std::unique_ptr<workflows::Emission> emission_;
  std::unique_ptr<workflows::EntryEmission> entries_;
  // The stages' own state, as the workflow keeps it between its steps.
  workflows::EmissionState state_;
  std::unique_ptr<workflows::EmissionRecords> records_;
  std::unique_ptr<workflows::ReturnValuesCollector> collector_;
  std::unique_ptr<workflows::SendResponse> response_;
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
  workflows::EmissionOutcome outcome;
  for (auto _ : state) {
    outcome = b.E().RunEmissionWorkflow(moNFe, workflows::EmissionAction::Generate, kOrder);
    state.PauseTiming();
    if ((outcome.ReturnId == 0 || outcome.Stopped) && Failed(state, "the workflow stopped: " + outcome.Failure, true))
      break;
    b.ResetOrder();
    state.ResumeTiming();
  }
  // What the iterations made: the stored note and its items.
  const std::string note = ReadFile(workflows::InProcessingFolder(b.S().ExecutableFolder(), moNFe) +
                                    workflows::NoteFileName(outcome.AccessKey));
  std::size_t items = 0;
  for (std::size_t at = note.find("<det nItem="); at != std::string::npos; at = note.find("<det nItem=", at + 1)) ++items;
  state.counters["items"] = static_cast<double>(items);
  state.counters["bytes"] = static_cast<double>(note.size());
}

void BM_Compose(benchmark::State& state) {
  Bench& b = Home();
  for (auto _ : state) {
    b.Compose();
    if (b.CompositionStopped() && Failed(state, "the composition stopped")) break;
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
    if (b.returnId == 0 && Failed(state, "no return record", true)) break;
    b.ResetOrder();
    state.ResumeTiming();
  }
  // Milliseconds per iteration: the two stored files, the answer panes and return values, the
  // outcome's one transaction (the order with the note's key and code, its additional information
  // and the return record).
  const auto perIteration = [&](double seconds) {
    return benchmark::Counter(seconds * 1000, benchmark::Counter::kAvgIterations);
  };
  state.counters["files_ms"] = perIteration(times.files);
  state.counters["response_ms"] = perIteration(times.response);
  state.counters["database_ms"] = perIteration(times.database);
}

void BM_ReturnNoteWorkflow(benchmark::State& state) {
  Bench& b = Home();
  b.ResetEntry();
  workflows::EmissionOutcome outcome;
  for (auto _ : state) {
    outcome = b.Entries().btnGerarEntradaClick(b.EntryRow(), kReferencedSale);
    state.PauseTiming();
    if ((outcome.ReturnId == 0 || b.S().SignatureResult != "Assinatura Válida") &&
        Failed(state,
               "the return stopped: " +
                   QString::fromStdString(outcome.Failure + " " + b.S().SignatureResult).simplified().toStdString(),
               true))
      break;
    b.ResetEntry();
    state.ResumeTiming();
  }
}

// "GERAR XML" in NFC-e mode on the demo's consumer sale: composed, generated, signed with its QR
// code, validated, stored twice and recorded.
void BM_NFCeEmissionWorkflow(benchmark::State& state) {
  Bench& b = Home();
  b.S().UseModel(moNFCe);
  workflows::OrderNumbering numbering(b.S());
  if (!numbering.CheckLinkedNumber(kConsumerSale, moNFCe)) numbering.ReserveInvoiceNumber(kConsumerSale, moNFCe);
  b.ResetOrder(kConsumerSale);
  workflows::EmissionOutcome outcome;
  for (auto _ : state) {
    outcome = b.E().RunEmissionWorkflow(moNFCe, workflows::EmissionAction::Generate, kConsumerSale);
    state.PauseTiming();
    if ((outcome.ReturnId == 0 || outcome.Stopped) && Failed(state, "the workflow stopped: " + outcome.Failure, true))
      break;
    b.ResetOrder(kConsumerSale);
    state.ResumeTiming();
  }
  const std::string note = ReadFile(workflows::InProcessingFolder(b.S().ExecutableFolder(), moNFCe) +
                                    workflows::NoteFileName(outcome.AccessKey));
  if (note.find("<qrCode>") == std::string::npos) state.SkipWithError("the stored note has no QR code");
  b.S().UseModel(moNFe);
}

BENCHMARK(BM_EmissionWorkflow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReturnNoteWorkflow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateAndSign)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Validate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Record)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NFCeEmissionWorkflow)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pravex::bench

int main(int argc, char** argv) {
  // The ERP's database driver is a plugin, found through the application; no window is made.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  pravex::bench::bench.reset();
  return 0;
}
