/*
 * Provides the homes and main windows for the shell tests. DemoHome resolves the demo base folder
 * once. TestErpSource serves the demo data module with a CSC that can be blanked. WindowFixture
 * opens a window on the shared home with a settings file of its own, and DemoCopyDesk opens one on
 * a private copy it may change. Each window gets its context here: the ERP source, the operator,
 * an access-code callback, a printer name that reports no printer, and a document opener that
 * records files.
 */
#include "ShellTestHome.h"

#include "erp/Sql.h"
#include "shell/DefaultPrinter.h"
#include "support/DemoHome.h"
#include "support/IssuerTestHome.h"

#include <QFile>
#include <QUuid>

#include <stdexcept>

namespace pravex::shell::test {

const QString& DemoHome() {
  // The static is built on the first call only; an exception becomes an empty path, and the lookup
  // is never tried again.
  static const QString home = [] {
    try {
      return QString::fromStdString(pravex::test::DemoTemplate().string());
    } catch (const std::exception&) {
      return QString();
    }
  }();
  return home;
}

namespace {
// Connects first, because Dm_NFe is built from the database that MyDB returns.
std::unique_ptr<erp::Dm_NFe> Connected(erp::Dm& dm) {
  dm.connect();
  return std::make_unique<erp::Dm_NFe>(dm.MyDB());
}
} // namespace

// The members are built in declaration order, dm_, dmNFe_ and then source_, so each one can use
// the ones before it.
TestErpSource::TestErpSource() : dm_(DemoHome().toStdString()), dmNFe_(Connected(dm_)), source_(dm_, *dmNFe_) {}

session::ConfRow TestErpSource::Conf() {
  session::ConfRow row = source_.Conf();
  // The flag is read on every call, so a test can switch it between reads.
  if (blankCSC) row.CSC.clear();
  return row;
}

WindowFixture::WindowFixture(const QString& settingsText, std::function<std::optional<QString>()> startAccessCode) {
  // A UUID in the name keeps fixtures from sharing a settings file inside the shared home.
  settingsFile = DemoHome() + QStringLiteral("/shell-") + QUuid::createUuid().toString(QUuid::Id128) +
                 QStringLiteral(".ini");
  // With no text, no file is written and the window starts without a settings file.
  if (!settingsText.isEmpty()) {
    QFile file(settingsFile);
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("settings file");
    file.write(settingsText.toUtf8());
  }
  F_PravexNFe::Context ctx;
  ctx.baseFolder = DemoHome();
  ctx.settingsFile = settingsFile;
  ctx.erp = &erp;
  ctx.op = &op;
  // Counts every prompt so a test can check how many times the window asked.
  ctx.askAccessCode = [this] {
    ++accessCodePrompts;
    return nextAccessCode;
  };
  ctx.defaultPrinter = [] { return DefaultPrinterName({}, {}); };
  ctx.startAccessCode = std::move(startAccessCode);
  // Every file is recorded, and the opener always reports success.
  ctx.openDocument = [this](const QString& file) {
    opened << file;
    return true;
  };
  window = std::make_unique<F_PravexNFe>(ctx);
}

WindowFixture::~WindowFixture() {
  // The window is destroyed before its settings file is removed.
  window.reset();
  QFile::remove(settingsFile);
}

DemoCopyDesk::~DemoCopyDesk() {
  // CloseWindow releases the window before the data objects it points to.
  CloseWindow();
  sim.reset();
}

void DemoCopyDesk::MakeHome(const char* name) {
  home = pravex::test::CopyDemoHome(name);
  sim = std::make_unique<pravex::test::SefazSim>();
  sim->WriteTable(home.string());
  pravex::test::WriteIssuerSettings(home);
}

QString DemoCopyDesk::SettingsFile() const { return QString::fromStdString((home / "pravexnfe.ini").string()); }

void DemoCopyDesk::OpenWindow(Operator& op) {
  // Closing first lets a test reopen the window on the same home.
  CloseWindow();
  // Built in dependency order: the data module, its connection, Dm_NFe over its database, then the
  // source over both; CloseWindow releases them in reverse.
  dm = std::make_unique<erp::Dm>(home);
  dm->connect();
  dmNFe = std::make_unique<erp::Dm_NFe>(dm->MyDB());
  erp = std::make_unique<session::DataModuleSource>(*dm, *dmNFe);
  F_PravexNFe::Context ctx;
  ctx.baseFolder = QString::fromStdString(home.string());
  ctx.settingsFile = SettingsFile();
  ctx.erp = erp.get();
  ctx.op = &op;
  ctx.askAccessCode = [] { return std::optional<QString>(QString::fromLatin1(pravex::test::kTestAccessCode)); };
  ctx.defaultPrinter = [] { return DefaultPrinterName({}, {}); };
  ctx.openDocument = [this](const QString& file) {
    opened << file;
    // viewerInstalled lets a test make the opener refuse a file.
    return viewerInstalled;
  };
  window = std::make_unique<F_PravexNFe>(ctx);
  // The engine is reached through the window's session, so Aguardar can only be replaced after the
  // window is built.
  window->Session().Engine().Aguardar = [](int) {};
}

void DemoCopyDesk::CloseWindow() {
  window.reset();
  erp.reset();
  dmNFe.reset();
  dm.reset();
}

erp::Rows DemoCopyDesk::ReturnRecords(long long order) {
  // The order id is bound as the single parameter, and sorting by NFSR_ID gives the oldest record
  // first.
  return erp::openQuery(dm->MyDB(), "SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_FKNFS_ID = ? ORDER BY NFSR_ID", {order});
}

// Reads NFS_NF_RET from the first row that EditarPedido returns for the order.
std::string DemoCopyDesk::Status(long long order) { return dmNFe->EditarPedido(order).front().text("NFS_NF_RET"); }

bool DemoCopyDesk::Select(session::List list, long long row) {
  window->Refresh(list);
  // Refreshes first, so the row is found from the list's current data.
  return window->SelectRow(list, QStringLiteral("CODIGO"), QVariant::fromValue(row));
}

} // namespace pravex::shell::test
