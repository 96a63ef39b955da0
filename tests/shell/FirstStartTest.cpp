// The program's start when the ERP's database cannot be opened: the connection page instead of an
// exit; from it, the demonstration or a saved connection opens the main window.
#include "ShellTestHome.h"

#include "erp/ConnectionParams.h"
#include "shell/BaseFolder.h"
#include "shell/ConnectionPage.h"
#include "shell/DefaultPrinter.h"
#include "shell/ProgramStart.h"
#include "shell/lists/DocumentLists.h"
#include "support/DemoHome.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace pravex::shell::test {
namespace {

// Skips when the demo ERP database cannot be made. The temporary directory holds both the base
// folder and the demo folder, so every test starts without a connection file.
class FirstStartTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (DemoHome().isEmpty()) GTEST_SKIP() << "the demo ERP database could not be made";
    ASSERT_TRUE(dir.isValid());
  }

  // A fresh user's: a base folder with no connection file, the demo folder not made yet.
  ProgramStart::Options Fresh() {
    ProgramStart::Options o;
    o.baseFolder = dir.filePath(QStringLiteral("pravexnfe"));
    o.programFolder = QCoreApplication::applicationDirPath();
    o.demoFolder = dir.filePath(QStringLiteral("pravexnfe-demonstracao"));
    // Collects each start failure. The first test expects exactly one.
    o.failed = [this](const QString& message) { failures << message; };
    // Wires in the scripted operator, an access-code prompt that always returns nothing, and a
    // default printer named from empty inputs, so the start opens no real dialog.
    o.adjust = [this](F_PravexNFe::Context& ctx) {
      ctx.op = &op;
      ctx.askAccessCode = [] { return std::optional<QString>(); };
      ctx.defaultPrinter = [] { return DefaultPrinterName({}, {}); };
    };
    return o;
  }

  QTemporaryDir dir;
  ScriptedOperator op;
  QStringList failures;
};

TEST_F(FirstStartTest, WithNoConnectionFileThePageShowsAndTheDemoOpensAWorkingWindowInHomologation) {
  const ProgramStart::Options options = Fresh();
  ProgramStart start(options);
  // Start returns false when the database cannot be opened. The connection page is shown, and no
  // window is opened.
  EXPECT_FALSE(start.Start());
  ASSERT_NE(start.Page(), nullptr);
  ConnectionPage& page = *start.Page();
  EXPECT_TRUE(page.isVisible());
  EXPECT_EQ(start.Window(), nullptr);
  EXPECT_TRUE(page.lblFalha->text().contains(QStringLiteral("Arquivo de conexão não encontrado")))
      << page.lblFalha->text().toStdString();
  ASSERT_EQ(failures.size(), 1);
  EXPECT_EQ(page.btnDemonstracao->text(), QStringLiteral("Abrir a demonstração"));
  EXPECT_EQ(page.btnTestar->text(), QStringLiteral("Testar conexão"));
  EXPECT_EQ(page.edtSenha->echoMode(), QLineEdit::Password);
  // With no connection file, the page starts from its defaults: DB/PRAVEX.FDB and SYSDBA.
  EXPECT_EQ(page.edtArquivo->text(), QStringLiteral("DB/PRAVEX.FDB"));
  EXPECT_EQ(page.edtUsuario->text(), QStringLiteral("SYSDBA"));

  // The demo button opens the window from the demo folder, which then becomes the open folder.
  QTest::mouseClick(page.btnDemonstracao, Qt::LeftButton);
  ASSERT_NE(start.Window(), nullptr) << page.lblFalha->text().toStdString();
  F_PravexNFe& w = *start.Window();
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(page.isVisible());
  EXPECT_EQ(start.OpenFolder(), options.demoFolder);
  // Homologation, unlocked by the code made for the demo, with no warning of production.
  EXPECT_EQ(w.lblAmbiente->text(), QStringLiteral("HOMOLOGAÇÃO"));
  EXPECT_EQ(w.Session().Engine().Configuracoes().WebServices().Ambiente, taHomologacao);
  // Opening the demo shows the operator no text at all.
  EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join('\n').toStdString();
  // The demo's orders, read from its own copy of the database.
  EXPECT_GT(w.Lists->GRIDNotas.rowCount(), 0);
  const std::string own = (options.demoFolder + QStringLiteral("/DB/PRAVEX.FDB")).toStdString();
  // The demo's connection, read from its own folder, points at the copy inside that folder.
  EXPECT_EQ(erp::MyDBBeforeConnect(options.demoFolder.toStdString()).database, own);
  EXPECT_TRUE(QFile::exists(options.demoFolder + QStringLiteral("/Recursos/Cabeçalho - NFe.jpg")));
  // The access code is kept only as a hash.
  const QString settings = QString::fromUtf8(pravex::test::ReadFile(SettingsFilePath(options.demoFolder).toStdString()));
  EXPECT_TRUE(settings.contains(QStringLiteral("CodigosHomologacao=pbkdf2-sha256$"))) << settings.toStdString();
  EXPECT_FALSE(settings.contains(QStringLiteral("DEMO"))) << settings.toStdString();
  // The user's own base folder is left for the ERP's connection.
  EXPECT_FALSE(QFile::exists(options.baseFolder + QStringLiteral("/dbxconnections.ini")));
}

TEST_F(FirstStartTest, ADemoDatabaseThatIsNotThereKeepsThePageSayingWhy) {
  ProgramStart::Options options = Fresh();
  // Points the program folder at a path that does not exist, so the demo database is not found.
  // The page stays open and names that folder in its failure text.
  options.programFolder = dir.filePath(QStringLiteral("sem-programa"));
  ProgramStart start(options);
  EXPECT_FALSE(start.Start());
  start.Page()->btnDemonstracao->click();
  EXPECT_EQ(start.Window(), nullptr);
  EXPECT_TRUE(start.Page()->isVisible());
  EXPECT_TRUE(start.Page()->lblFalha->text().contains(
      QStringLiteral("O banco de dados da demonstração não foi encontrado: ") + options.programFolder))
      << start.Page()->lblFalha->text().toStdString();
}

TEST_F(FirstStartTest, AMissingDatabaseIsTestedThenSavedWhereTheProgramReadsItAndOpened) {
  const ProgramStart::Options options = Fresh();
  // The shipped connection file, its database not there yet.
  QDir().mkpath(options.baseFolder);
  // The shipped connection file is copied into the base folder while its database is still absent.
  // The failure then names the database file, not a missing connection file.
  ASSERT_TRUE(QFile::copy(QStringLiteral(PRAVEX_SOURCE_DIR "/db/dbxconnections.ini"),
                          options.baseFolder + QStringLiteral("/dbxconnections.ini")));
  ProgramStart start(options);
  EXPECT_FALSE(start.Start());
  ConnectionPage& page = *start.Page();
  EXPECT_TRUE(page.lblFalha->text().contains(
      QStringLiteral("O arquivo do banco de dados não foi encontrado ou não pôde ser aberto")))
      << page.lblFalha->text().toStdString();
  // What the file says is where the operator starts from.
  EXPECT_TRUE(page.rbArquivo->isChecked());
  EXPECT_EQ(page.edtArquivo->text(), options.baseFolder + QStringLiteral("/DB/PRAVEX.FDB"));
  // The lowercase user comes from the copied file, not from the page's SYSDBA default.
  EXPECT_EQ(page.edtUsuario->text(), QStringLiteral("sysdba"));

  // The test fails because the path does not exist yet, and testing alone never opens the window.
  page.btnTestar->click();
  EXPECT_TRUE(page.lblResultado->text().startsWith(QStringLiteral("Falha na conexão:")))
      << page.lblResultado->text().toStdString();
  EXPECT_EQ(start.Window(), nullptr);

  // A copy of the demo gives a real database. The test now succeeds, but the window still waits
  // for Save.
  const std::string erpDatabase = (pravex::test::CopyDemoHome("firststart-erp") / "DB/PRAVEX.FDB").string();
  page.edtArquivo->setText(QString::fromStdString(erpDatabase));
  page.btnTestar->click();
  EXPECT_EQ(page.lblResultado->text(), QStringLiteral("Conexão bem-sucedida: o banco de dados foi aberto."));
  EXPECT_EQ(start.Window(), nullptr);

  // Save writes the typed parameters to the base folder's connection file and opens the window
  // from that folder.
  page.btnSalvar->click();
  ASSERT_NE(start.Window(), nullptr) << page.lblFalha->text().toStdString();
  EXPECT_EQ(start.OpenFolder(), options.baseFolder);
  EXPECT_GT(start.Window()->Lists->GRIDNotas.rowCount(), 0);
  const erp::ConnectionParams saved = erp::MyDBBeforeConnect(options.baseFolder.toStdString());
  EXPECT_EQ(saved.database, erpDatabase);
  EXPECT_EQ(saved.user, "sysdba");
  // The password is the one already in the copied file, since the page did not change it.
  EXPECT_EQ(saved.password, "quibbling");
  // The rest of the file is as it was.
  const std::string file = pravex::test::ReadFile((options.baseFolder + QStringLiteral("/dbxconnections.ini")).toStdString());
  // The save rewrites only the connection values; the file's comment line and other keys survive.
  EXPECT_NE(file.find("; Connection to the ERP database."), std::string::npos) << file;
  EXPECT_NE(file.find("WaitOnLocks=True"), std::string::npos) << file;
}

TEST_F(FirstStartTest, AServerConnectionIsTypedAsHostPortAndPath) {
  // The page is built on its own, with a folder and a failure text, to test its parsing.
  ConnectionPage page(dir.path(), QStringLiteral("falha"));
  struct Case {
    const char* database;
    const char* host;
    int port;
    const char* path;
  };
  // Without an explicit port, 3050 is used. "host/3051:path" gives port 3051. Only the first colon
  // splits host from path, so "servidor:C:\ERP\PRAVEX.FDB" keeps "C:\ERP\PRAVEX.FDB" whole.
  for (const Case& c : {Case{"erp.local:/dados/PRAVEX.FDB", "erp.local", 3050, "/dados/PRAVEX.FDB"},
                        Case{"10.0.0.5/3051:/srv/erp.fdb", "10.0.0.5", 3051, "/srv/erp.fdb"},
                        Case{"servidor:C:\\ERP\\PRAVEX.FDB", "servidor", 3050, "C:\\ERP\\PRAVEX.FDB"}}) {
    erp::ConnectionParams p;
    p.database = c.database;
    p.user = "SYSDBA";
    p.password = "segredo";
    page.ShowParams(p);
    EXPECT_TRUE(page.rbServidor->isChecked()) << c.database;
    EXPECT_EQ(page.edtServidor->text(), QString::fromUtf8(c.host)) << c.database;
    EXPECT_EQ(page.edtPorta->value(), c.port) << c.database;
    EXPECT_EQ(page.edtCaminho->text(), QString::fromUtf8(c.path)) << c.database;
    // In server mode, the file field is disabled.
    EXPECT_FALSE(page.edtArquivo->isEnabled());
    // Params rebuilds the same database string from host, port and path, so the round trip is
    // exact.
    const erp::ConnectionParams typed = page.Params();
    EXPECT_EQ(typed.database, c.database);
    EXPECT_EQ(typed.user, "SYSDBA");
    EXPECT_EQ(typed.password, "segredo");
  }
}

} // namespace
} // namespace pravex::shell::test
