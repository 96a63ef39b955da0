#include "WorkflowFixture.h"

#include "../engine/xml/SchemaCheck.h"
#include "engine/certificates/DFeCertStore.h"
#include "shell/AccessCodes.h"
#include "shell/SettingsPage.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <unistd.h>

namespace pravex::workflows::test {
namespace fs = std::filesystem;

namespace {

constexpr char kAccessCode[] = "CODIGO-DE-TESTE";

fs::path RunFolder() {
  static const fs::path folder = [] {
    fs::path f = fs::temp_directory_path() / ("pravex-workflows-" + std::to_string(::getpid()));
    fs::remove_all(f);
    fs::create_directories(f);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(fs::temp_directory_path() / ("pravex-workflows-" + std::to_string(::getpid())), ec);
    });
    return f;
  }();
  return folder;
}

// The demo base folder of this run, made by the project's script once, with the header pictures.
const fs::path& TemplateHome() {
  static const fs::path home = [] {
    const fs::path f = RunFolder() / "template";
    const std::string command = "bash '" PRAVEX_SOURCE_DIR "/scripts/make-demo-home.sh' '" + f.string() + "' >/dev/null";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("make-demo-home.sh failed");
    fs::create_directories(f / "Recursos");
    for (const char* picture : {"Cabeçalho - NFe.jpg", "Cabeçalho - NFCe.jpg"})
      fs::copy_file(fs::path(PRAVEX_SOURCE_DIR "/data/Recursos") / picture, f / "Recursos" / picture);
    return f;
  }();
  return home;
}

// The test company's certificate in a store of this run; its serial number.
const std::string& CertificateSerial() {
  static const std::string serial = [] {
    const fs::path store = RunFolder() / "certificados";
    setenv("PRAVEXNFE_CERT_STORE", store.c_str(), 1);
    DFeCertStore s(store.string());
    return s.Importar(ReadFile(pravex::test::PkiFile("empresa.pfx")), pravex::test::PfxPassword()).NumeroSerie;
  }();
  return serial;
}

} // namespace

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WorkflowTest::SetUp() {}

void WorkflowTest::Start(const std::vector<std::string>& scenarios, const std::string& settings) {
  static int counter = 0;
  home = RunFolder() / ("home-" + std::to_string(++counter));
  fs::copy(TemplateHome(), home, fs::copy_options::recursive);
  const std::string database = (home / "DB/PRAVEX.FDB").string();
  const std::string ini = std::regex_replace(ReadFile((home / "dbxconnections.ini").string()),
                                             std::regex("Database=[^\r\n]*"), "Database=" + database);
  std::ofstream(home / "dbxconnections.ini", std::ios::binary | std::ios::trunc) << ini;

  sim = std::make_unique<pravex::test::SefazSim>(scenarios);
  sim->WriteTable(home.string());
  std::ofstream(home / "pravexnfe.ini", std::ios::binary)
      << "[Certificado]\nNumSerie=" << CertificateSerial() << "\n\n[Ambiente]\nCodigosHomologacao="
      << shell::AccessCodes::MakeEntry(QString::fromLatin1(kAccessCode), 1000).toStdString()
      << "\n\n[WebService]\nCABundle=" << pravex::test::PkiFile("ca.pem") << "\n"
      << settings;

  dm = std::make_unique<erp::Dm>(home);
  dm->connect();
  dmNFe = std::make_unique<erp::Dm_NFe>(dm->MyDB());
  // The orders carry the issue date of the day, the month their stored XML is looked up in.
  Exec("UPDATE EMP_NFS SET NFS_NF_DATA_EMISSAO = CURRENT_DATE WHERE NFS_NF_DATA_EMISSAO >= CURRENT_DATE - 7");
  erp = std::make_unique<shell::DataModuleSource>(*dm, *dmNFe);
  OpenWindow();
}

void WorkflowTest::OpenWindow() {
  window.reset();
  shell::F_PravexNFe::Context ctx;
  ctx.baseFolder = QString::fromStdString(home.string());
  ctx.settingsFile = QString::fromStdString((home / "pravexnfe.ini").string());
  ctx.erp = erp.get();
  ctx.op = &op;
  ctx.askAccessCode = [] { return std::optional<QString>(QString::fromLatin1(kAccessCode)); };
  ctx.defaultPrinter = [] { return QStringLiteral("Não há impressora instalada!"); };
  window = std::make_unique<shell::F_PravexNFe>(ctx);
  window->Danfe.PrintToPdf = true;
  window->Settings->RGTipoAmb->setItemIndex(1);
  ASSERT_TRUE(window->Logado);
  window->LoadIssuerSettings();
  // The receipt polling of the asynchronous road does not wait in tests.
  window->NFeEngine1.Aguardar = [](int) {};
}

void WorkflowTest::TearDown() {
  window.reset();
  erp.reset();
  dmNFe.reset();
  dm.reset();
  sim.reset();
  std::error_code ec;
  if (!home.empty()) fs::remove_all(home, ec);
}

void WorkflowTest::Select(List list, const char* field, long long value) {
  W().Refresh(list);
  ASSERT_TRUE(W().SelectRow(list, QString::fromLatin1(field), QVariant::fromValue(value)))
      << field << " = " << value << " is not listed";
}

erp::Rows WorkflowTest::Query(const std::string& sql, const erp::Params& params) {
  return erp::openQuery(dm->MyDB(), sql, params);
}

void WorkflowTest::Exec(const std::string& sql, const erp::Params& params) { erp::executeAtomic(dm->MyDB(), sql, params); }

erp::Row WorkflowTest::Order(long long id) {
  erp::Rows rows = dmNFe->EditarPedido(id);
  if (rows.empty()) throw std::runtime_error("no order " + std::to_string(id));
  return rows.front();
}

erp::Rows WorkflowTest::ReturnRecords(long long orderId) {
  return Query("SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_FKNFS_ID = ? ORDER BY NFSR_ID", {orderId});
}

std::string WorkflowTest::LastMessage() const {
  const QStringList texts = op.texts();
  return texts.isEmpty() ? std::string() : texts.back().toStdString();
}

std::string SchemaErrors(const std::string& xmlFile, const std::string& schemaFile) {
  return pravex::teste::validarContraSchema(ReadFile(xmlFile), schemaFile);
}

bool SignatureVerifies(const std::string& xmlFile) {
  const std::string cmd = "xmlsec1 --verify --trusted-pem '" + pravex::test::PkiFile("ca.pem") +
                          "' --id-attr:Id infNFe '" + xmlFile + "' >/dev/null 2>&1";
  const int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) && WEXITSTATUS(rc) == 0;
}

} // namespace pravex::workflows::test
