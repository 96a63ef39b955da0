#include "WorkflowFixture.h"

#include "erp/lists/ListFetch.h"
#include "erp/lists/ListSql.h"
#include "support/DemoHome.h"
#include "support/IssuerTestHome.h"
#include "support/SchemaCheck.h"
#include "workflows/NoteFolders.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace pravex::workflows::test {
namespace fs = std::filesystem;

namespace {

const char* const kAccessCode = pravex::test::kTestAccessCode;

} // namespace

void WorkflowTest::Start(const std::vector<std::string>& scenarios, const std::string& settings) {
  // Each Start in one process asks for a new folder name: home-1, then home-2 and so on.
  static int counter = 0;
  home = pravex::test::CopyDemoHome("home-" + std::to_string(++counter));
  // The service table is written into the home before OpenSession, which reads it afresh.
  sim = std::make_unique<pravex::test::SefazSim>(scenarios);
  sim->WriteTable(home.string());
  pravex::test::WriteIssuerSettings(home, settings);

  // dmNFe works on dm's connection, so dm is connected first; TearDown resets them in the reverse
  // order.
  dm = std::make_unique<erp::Dm>(home);
  dm->connect();
  dmNFe = std::make_unique<erp::Dm_NFe>(dm->MyDB());
  // The orders carry the issue date of the day, the month their stored XML is looked up in.
  Exec("UPDATE EMP_NFS SET NFS_NF_DATA_EMISSAO = CURRENT_DATE WHERE NFS_NF_DATA_EMISSAO >= CURRENT_DATE - 7");
  // No e-mail offer after a sending unless a test asks for it.
  Exec("UPDATE EMP_CONF_NFE SET CONF_MSG_EMAIL = 'F'");
  // The source is built over both data modules and is reset before them in TearDown.
  erp = std::make_unique<session::DataModuleSource>(*dm, *dmNFe);
  OpenSession();
}

// The workflows go first, then the session they were built over.
void WorkflowTest::CloseSession() {
  printing.reset();
  diagnostic.reset();
  consultations.reset();
  emission.reset();
  session.reset();
}

void WorkflowTest::OpenSession() {
  // Closing first lets a test call OpenSession midway: the old workflows and session are gone
  // before the new ones are built.
  CloseSession();
  session::IssuerSession::Context ctx;
  ctx.baseFolder = QString::fromStdString(home.string());
  ctx.settingsFile = QString::fromStdString((home / "pravexnfe.ini").string());
  ctx.erp = erp.get();
  ctx.op = &op;
  // Every session sees the same default printer text, whatever printers the machine has.
  ctx.defaultPrinter = [] { return QStringLiteral("Não há impressora instalada!"); };
  session = std::make_unique<session::IssuerSession>(ctx);
  session->SetView(&view);
  session->Danfe.PrintToPdf = true;
  session->LoadIssuerSettings();
  session->ImpressoraPadrao();
  // A failed assertion returns from OpenSession at once, before the workflows below are built.
  ASSERT_EQ(session->EscolherAmbiente(taHomologacao, [] { return std::optional<QString>(QString::fromLatin1(kAccessCode)); }),
            taHomologacao);
  ASSERT_TRUE(session->Logado());
  session->LoadIssuerSettings();
  // The receipt polling of the asynchronous road does not wait in tests.
  session->Engine().Aguardar = [](int) {};
  // The workflows are built only after the environment is chosen and the settings are loaded.
  emission = std::make_unique<Emission>(*session);
  consultations = std::make_unique<Consultations>(*session);
  diagnostic = std::make_unique<DiagnosticXml>(*session);
  printing = std::make_unique<Printing>(*session);
}

void WorkflowTest::TearDown() {
  CloseSession();
  selected.clear();
  view = RecordingView();
  erp.reset();
  dmNFe.reset();
  dm.reset();
  sim.reset();
  // Errors from the removal are kept in ec and ignored; an empty home, as when Start never ran, is
  // skipped.
  std::error_code ec;
  if (!home.empty()) fs::remove_all(home, ec);
}

namespace {

// The query a list shows for the model.
erp::lists::ListQuery ListQueryOf(List list, ModeloDF model) {
  // Saidas, XmlSaidas and NFs depend on the session's model; the entry lists do not.
  switch (list) {
    case List::Saidas: return erp::lists::OrdersBase(model);
    case List::Entradas: return erp::lists::EntriesBase();
    case List::XmlSaidas: return erp::lists::XmlsBase(model);
    case List::XmlEntradas: return erp::lists::XmlsEntriesBase();
    case List::NFs: return erp::lists::IssuedBase(model);
    case List::NfsEntradas: return erp::lists::IssuedEntriesBase();
  }
  return {};
}

} // namespace

// The list's query runs again now, so the answer reflects the database at this call and not at
// Select.
bool WorkflowTest::Listed(List list, const char* field, const QVariant& value) {
  return erp::lists::FindRow(dm->MyDB(), ListQueryOf(list, S().Model()), QString::fromLatin1(field), value).has_value();
}

// The row is found through the list's own query, so only a row the list would show can be
// selected; a failed ASSERT_TRUE returns before selected changes, which keeps any earlier
// selection.
void WorkflowTest::Select(List list, const char* field, long long value) {
  const std::optional<ListRow> row =
      erp::lists::FindRow(dm->MyDB(), ListQueryOf(list, S().Model()), QString::fromLatin1(field), QVariant::fromValue(value));
  ASSERT_TRUE(row.has_value()) << field << " = " << value << " is not listed";
  selected[list] = *row;
}

// The same as the numeric overload, with the value matched as text.
void WorkflowTest::Select(List list, const char* field, const std::string& value) {
  const std::optional<ListRow> row = erp::lists::FindRow(dm->MyDB(), ListQueryOf(list, S().Model()),
                                                         QString::fromLatin1(field), QString::fromStdString(value));
  ASSERT_TRUE(row.has_value()) << field << " = " << value << " is not listed";
  selected[list] = *row;
}

// nullopt when the list has no selected row.
SelectedRow WorkflowTest::Selected(List list) const {
  const auto it = selected.find(list);
  if (it == selected.end()) return std::nullopt;
  return it->second;
}

erp::Rows WorkflowTest::Query(const std::string& sql, const erp::Params& params) {
  return erp::openQuery(dm->MyDB(), sql, params);
}

void WorkflowTest::Exec(const std::string& sql, const erp::Params& params) { erp::executeAtomic(dm->MyDB(), sql, params); }

// An unknown id throws instead of yielding an empty row.
erp::Row WorkflowTest::Order(long long id) {
  erp::Rows rows = dmNFe->EditarPedido(id);
  if (rows.empty()) throw std::runtime_error("no order " + std::to_string(id));
  return rows.front();
}

// Ordered by NFSR_ID, so front() is the record with the lowest id.
erp::Rows WorkflowTest::ReturnRecords(long long orderId) {
  return Query("SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_FKNFS_ID = ? ORDER BY NFSR_ID", {orderId});
}

// EXPECT_EQ lets the test go on; on a wrong size the message joins every operator text with " | "
// to show why. Replacing op then clears those texts before the caller's own steps.
std::string WorkflowTest::Authorize(long long orderId) {
  Select(List::Saidas, "CODIGO", orderId);
  Emissao().btnGerarEnviarNFeClick(Selected(List::Saidas));
  const std::string key = Order(orderId).text("NFS_NF_CHAVEACESSO");
  EXPECT_EQ(key.size(), 44u) << op.texts().join(QStringLiteral(" | ")).toStdString();
  op = ScriptedOperator();
  return key;
}

// The key is checked before front(), so a failed authorization stops here and not on an empty
// record list. The NFs list is then searched with CODIGO equal to the return record's NFSR_ID.
void AuthorizedNoteTest::SetUp() {
  Start();
  key = Authorize(1001);
  ASSERT_EQ(key.size(), 44u);
  returnId = ReturnRecords(1001).front().integer("NFSR_ID");
  Select(List::NFs, "CODIGO", returnId);
}

// Pipes the PDF through pdftotext to standard output; if the command cannot be started the text is
// empty.
std::string PdfText(const std::string& pdf) {
  std::string out;
  if (FILE* pipe = ::popen(("pdftotext '" + pdf + "' - 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    // Reads in 4096-byte chunks until fread returns 0.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  // Dropping all white space lets tests match text whatever the line breaks of the layout; the
  // cast to unsigned char keeps bytes above 127 from reaching isspace as negative values.
  std::erase_if(out, [](unsigned char c) { return std::isspace(c); });
  return out;
}

// Empty when the operator has shown nothing.
std::string WorkflowTest::LastMessage() const {
  const QStringList texts = op.texts();
  return texts.isEmpty() ? std::string() : texts.back().toStdString();
}

std::string ReadFile(const std::string& path) { return pravex::test::ReadFile(path); }

// The month comes from the local clock.
std::string ThisMonth(const std::string& folder) {
  const DateTime now = DateTime::nowLocal();
  return MonthlyFolder(folder, now.year, now.month);
}

std::string SchemaErrors(const std::string& xmlFile, const std::string& schemaFile) {
  return pravex::teste::validarContraSchema(ReadFile(xmlFile), schemaFile);
}

// True only when the shell ran xmlsec1 and it exited with 0; a command that could not run or was
// killed counts as a failure. The --id-attr option lets xmlsec1 resolve the signature's reference
// to the Id of infNFe.
bool SignatureVerifies(const std::string& xmlFile) {
  const std::string cmd = "xmlsec1 --verify --trusted-pem '" + pravex::test::PkiFile("ca.pem") +
                          "' --id-attr:Id infNFe '" + xmlFile + "' >/dev/null 2>&1";
  const int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) && WEXITSTATUS(rc) == 0;
}

} // namespace pravex::workflows::test
