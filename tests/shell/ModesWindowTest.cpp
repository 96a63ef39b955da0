// The " Modo " radio, the model of an order, the environment of a generated note and the e-mail of
// an NFC-e as the operator meets them in the window: the buttons of the lists on a demo ERP
// database of the test's own, the tax-authority stand-in and an SMTP server on the loopback.
#include "erp/Dm.h"
#include "erp/DmNFe.h"
#include "erp/Sql.h"
#include "session/DataModuleSource.h"
#include "shell/F_PravexNFe.h"
#include "shell/IssuerSettingsView.h"
#include "shell/SettingsPage.h"
#include "shell/lists/DocumentLists.h"
#include "shell/lists/ListGrid.h"
#include "support/CommandOutput.h"
#include "support/DemoHome.h"
#include "support/IssuerTestHome.h"
#include "support/ScriptedOperator.h"
#include "support/SefazSim.h"
#include "support/SmtpSink.h"

#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace pravex::shell::test {
namespace {

using session::List;

// Fixture shared by the four tests below. Each test gets its own copied demo home, a simulator
// table, issuer settings, an open database and a window wired to a scripted operator. The window
// starts in the NF-e model, with item 1 of the environment radio chosen, which is homologation.
class ModesWindow : public ::testing::Test {
protected:
  void SetUp() override {
    // The static counter gives each test in the process its own home ("modes-1", "modes-2", ...),
    // so no test reuses another's files.
    static int homes = 0;
    home = pravex::test::CopyDemoHome("modes-" + std::to_string(++homes));
    sim = std::make_unique<pravex::test::SefazSim>();
    sim->WriteTable(home.string());
    pravex::test::WriteIssuerSettings(home);
    dm = std::make_unique<erp::Dm>(home);
    dm->connect();
    dmNFe = std::make_unique<erp::Dm_NFe>(dm->MyDB());
    // CSC id '7' reaches the engine as IdCSC "000007", as the first test checks.
    Exec("UPDATE EMP_CONF_NFE SET CONF_NFCE_CSC_ID = '7', CONF_NFCE_CSC = 'CSC-DA-JANELA-0007', CONF_MSG_EMAIL = 'F'");
    erp = std::make_unique<session::DataModuleSource>(*dm, *dmNFe);
    F_PravexNFe::Context ctx;
    ctx.baseFolder = QString::fromStdString(home.string());
    ctx.settingsFile = QString::fromStdString((home / "pravexnfe.ini").string());
    ctx.erp = erp.get();
    ctx.op = &op;
    ctx.askAccessCode = [this] { return accessCode; };
    // The default-printer stub returns the no-printer message, and opening a document always
    // reports success, so nothing is printed or opened.
    ctx.defaultPrinter = [] { return QStringLiteral("Não há impressora instalada!"); };
    ctx.openDocument = [](const QString&) { return true; };
    window = std::make_unique<F_PravexNFe>(ctx);
    // DANFEs go to PDF so the e-mail test can measure the attached file.
    window->Session().Danfe.PrintToPdf = true;
    window->Settings->RGTipoAmb->setItemIndex(1);
    ASSERT_TRUE(window->Session().Logado());
    // Engine waits become no-ops, so simulated SEFAZ round trips do not delay the test.
    window->Session().Engine().Aguardar = [](int) {};
  }
  // The window uses erp, erp uses dm and dmNFe, and dmNFe was built on dm's database, so they are
  // released in that order.
  void TearDown() override {
    window.reset();
    erp.reset();
    dmNFe.reset();
    dm.reset();
    sim.reset();
  }
  void Exec(const std::string& sql, const erp::Params& params = {}) { erp::executeAtomic(dm->MyDB(), sql, params); }
  erp::Row Order(long long id) { return dmNFe->EditarPedido(id).front(); }
  // Ordered by NFSR_ID, so back() is the latest return record of the order.
  erp::Rows ReturnRecords(long long order) {
    return erp::openQuery(dm->MyDB(), "SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_FKNFS_ID = ? ORDER BY NFSR_ID",
                          {order});
  }
  // The column name is pasted into the SQL; only fixed column names of the single config row are
  // passed.
  long long Counter(const char* column) {
    return erp::openQuery(dm->MyDB(), std::string("SELECT ") + column + " AS N FROM EMP_CONF_NFE").front().integer("N");
  }
  // Refreshes first so rows written by earlier clicks are listed; returns false when no row has
  // that CODIGO.
  bool Select(List list, long long code) {
    window->Refresh(list);
    return window->SelectRow(list, QStringLiteral("CODIGO"), QVariant::fromValue(code));
  }
  // The window at the size of the operators' screens, for the eye.
  void Shot(const char* name) {
    window->setFixedSize(1366, 768);
    window->grab().save(QStringLiteral("/work/shots/modes/") + QString::fromLatin1(name) + QStringLiteral(".png"));
  }
  // Joins every message the operator was shown with " | ", for failure output.
  std::string Told() const { return op.texts().join(QStringLiteral(" | ")).toStdString(); }

  std::filesystem::path home;
  ScriptedOperator op;
  std::optional<QString> accessCode = QString::fromLatin1(pravex::test::kTestAccessCode);
  std::unique_ptr<pravex::test::SefazSim> sim;
  std::unique_ptr<erp::Dm> dm;
  std::unique_ptr<erp::Dm_NFe> dmNFe;
  std::unique_ptr<session::DataModuleSource> erp;
  std::unique_ptr<F_PravexNFe> window;
};

// Table-driven: switches to NFC-e, then back to NF-e. After each switch it checks the session, the
// engine's model and CSC, the DANFE kind, the save folder, the title and the orders grid.
TEST_F(ModesWindow, TheModeRadioSwitchesTheEngineItsCscTheDanfeTheFoldersAndTheListsAtOnce) {
  session::IssuerSession& s = window->Session();
  struct Step {
    int item;
    ModeloDF model;
    session::DanfeReports::Current danfe;
    const char* folder;
    const char* title;
    lists::ListDataset lists::DocumentLists::*orders;
  };
  const Step steps[] = {
      {1, moNFCe, session::DanfeReports::Current::DANFCe, "/Arquivos NFCe/", "Pravex NFC-e - V.26.01.29",
       &lists::DocumentLists::GRIDNotas02},
      {0, moNFe, session::DanfeReports::Current::DANFe, "/Arquivos NFe/", "Pravex NF-e - V.26.01.29",
       &lists::DocumentLists::GRIDNotas},
  };
  // The window must start in NF-e, so the first step is a real switch.
  ASSERT_EQ(s.Model(), moNFe);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.title);
    window->Settings->RGTipoEmis->setItemIndex(step.item);
    EXPECT_EQ(s.Model(), step.model);
    EXPECT_EQ(s.Engine().Configuracoes().Geral().ModeloDF, step.model);
    EXPECT_EQ(s.Engine().Configuracoes().Geral().CSC(), "CSC-DA-JANELA-0007");
    EXPECT_EQ(s.Engine().Configuracoes().Geral().IdCSC(), "000007");
    EXPECT_EQ(s.Reports.current, step.danfe);
    // The save path is the home plus the model's folder, for example home + "/Arquivos NFCe/".
    EXPECT_EQ(s.Engine().Configuracoes().Arquivos().PathSalvar(), home.string() + step.folder);
    EXPECT_EQ(window->windowTitle().toStdString(), step.title);
    EXPECT_EQ(window->Lists->model(), step.model);
    EXPECT_EQ(window->Lists->DBGrid_Notas->dataset(), &((*window->Lists).*step.orders));
    EXPECT_EQ(window->Settings->RGTipoEmis->itemIndex(), step.item);
    if (step.model == moNFCe) Shot("mode-switched-to-nfce");
  }
  // A switch of mode must not show the operator any message.
  EXPECT_TRUE(op.texts().isEmpty()) << Told();
}

// A mismatched order is refused with no number consumed. The matching model then issues it, and
// only its own counter moves.
TEST_F(ModesWindow, AnOrderOfTheOtherModelIsRefusedBeforeItsNumberIsTaken) {
  lists::DocumentLists& l = *window->Lists;
  window->Settings->RGTipoEmis->setItemIndex(1);
  // Both counters are taken before any click, to prove later that nothing was used.
  const long long nfce = Counter("CONF_NFCE_NUMERO_FINAL"), nfe = Counter("CONF_NFE_NUMERO_FINAL");
  ASSERT_TRUE(Select(List::Saidas, 1001)); // a company's order, model 55
  l.btnGerarEnviarNFe->click();
  EXPECT_EQ(op.texts(), QStringList{QStringLiteral(
                            "Atenção: Esse pedido é de NF-e (modelo 55) e o modo de emissão atual é NFC-e. Nenhum "
                            "número foi usado: altere o modo de emissão para NF-e e tente novamente.")});
  // Proof that nothing was taken: the counter is unchanged, the order has no number and there is
  // no return record.
  EXPECT_EQ(Counter("CONF_NFCE_NUMERO_FINAL"), nfce);
  EXPECT_EQ(Order(1001).text("NFS_NF_NUM"), "");
  EXPECT_TRUE(ReturnRecords(1001).empty());

  // Back in NF-e mode the same order goes through, and a consumer's sale is refused there.
  window->Settings->RGTipoEmis->setItemIndex(0);
  // 1003 is the consumer's sale, model 65, as the refusal text shows.
  ASSERT_TRUE(Select(List::Saidas, 1003));
  l.btnGerarEnviarNFe->click();
  EXPECT_EQ(
      op.texts().value(op.texts().size() - 1),
      QStringLiteral("Atenção: Esse pedido é de NFC-e (modelo 65) e o modo de emissão atual é NF-e. Nenhum número "
                     "foi usado: altere o modo de emissão para NFC-e e tente novamente."));
  EXPECT_EQ(Order(1003).text("NFS_NF_NUM"), "");
  ASSERT_TRUE(Select(List::Saidas, 1001));
  l.btnGerarEnviarNFe->click();
  EXPECT_EQ(Order(1001).text("NFS_NF_RET"), "Autorizado o uso da NF-e") << Told();
  // Exactly one NF-e number is used, and the NFC-e counter is untouched.
  EXPECT_EQ(Counter("CONF_NFE_NUMERO_FINAL"), nfe + 1);
  EXPECT_EQ(Counter("CONF_NFCE_NUMERO_FINAL"), nfce);
}

TEST_F(ModesWindow, ANoteGeneratedInHomologationIsNotSentInProductionAndIsGeneratedAgain) {
  lists::DocumentLists& l = *window->Lists;
  ASSERT_TRUE(Select(List::Saidas, 1002));
  // Enabled by hand so the clicks reach their handlers whatever state the list leaves them in.
  l.btnGerarXML->setEnabled(true);
  l.btnEnviarXML->setEnabled(true);
  l.btnGerarXML->click();
  const erp::Rows generated = ReturnRecords(1002);
  ASSERT_EQ(generated.size(), 1u) << Told();
  const std::string number = Order(1002).text("NFS_NF_NUM");

  // The confirmation is queued before the switch, because the switch to production asks for it.
  op.Yes(); // the switch to production is confirmed
  window->Settings->RGTipoAmb->setItemIndex(0);
  ASSERT_EQ(window->Session().Engine().Configuracoes().WebServices().Ambiente, taProducao);
  // A fresh operator, so texts() holds only what the send shows; the Yes answers its question.
  op = ScriptedOperator();
  op.Yes();
  // The XML list is keyed by the return record's NFSR_ID.
  ASSERT_TRUE(Select(List::XmlSaidas, generated.front().integer("NFSR_ID")));
  l.btnEnviarXML->click();
  // Exactly three messages. The first is the environment refusal, and none may name the settings
  // or suggest an authorization.
  ASSERT_EQ(op.texts().size(), 3) << Told();
  EXPECT_EQ(op.texts()[0], QStringLiteral("Este XML foi gerado no ambiente de Homologação e o ambiente atual é "
                                          "Produção. Ele não foi enviado à SEFAZ e nada foi registrado."));
  for (const QString& text : op.texts()) {
    EXPECT_FALSE(text.contains(QStringLiteral("Configuracoes"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("pode ter sido autorizada"))) << text.toStdString();
  }
  // After the refusal the window is back on Saidas with order 1002 selected.
  EXPECT_EQ(window->PageControl3->currentIndex(), F_PravexNFe::pgSaidas);
  EXPECT_TRUE(window->SelectRow(List::Saidas, QStringLiteral("CODIGO"), QVariant::fromValue(1002LL)));
  Shot("environment-order-back-in-saidas");

  // Generated and sent again in homologation: the number it had.
  accessCode = QString::fromLatin1(pravex::test::kTestAccessCode);
  window->Settings->RGTipoAmb->setItemIndex(1);
  ASSERT_TRUE(Select(List::Saidas, 1002));
  l.btnGerarEnviarNFe->click();
  EXPECT_EQ(Order(1002).text("NFS_NF_RET"), "Autorizado o uso da NF-e") << Told();
  ASSERT_EQ(ReturnRecords(1002).size(), 1u);
  // Still one return record, and the regenerated note keeps the number it was first given.
  EXPECT_EQ(ReturnRecords(1002).front().text("NFSR_NF_NUMERO"), number);
}

TEST_F(ModesWindow, ReenviarEmailOfAnNFCeAttachesItsReceipt) {
  lists::DocumentLists& l = *window->Lists;
  // The sink keeps received mail under home/smtp and requires this password.
  pravex::test::SmtpSink sink((home / "smtp").string(), {.password = "emailsecret"});
  // The port is bound as a text parameter taken from the sink's listening port.
  Exec("UPDATE EMP_CONF_NFE SET CONF_EMAIL_HOST = '127.0.0.1', CONF_EMAIL_PORTA = ?, CONF_EMAIL_SSL = 'F', "
       "CONF_EMAIL_TLS = 'T'",
       {std::to_string(sink.Port())});
  // Reloaded so the window uses the e-mail settings just written.
  window->Configuracao->LoadIssuerSettings();
  window->Settings->RGTipoEmis->setItemIndex(1);
  ASSERT_TRUE(Select(List::Saidas, 1003));
  l.btnGerarEnviarNFe->click();
  ASSERT_EQ(Order(1003).text("NFS_NF_RET"), "Autorizado o uso da NF-e") << Told();
  const std::string key = Order(1003).text("NFS_NF_CHAVEACESSO");

  // Selects the NFC-e's latest return record in the NFs list.
  ASSERT_TRUE(Select(List::NFs, ReturnRecords(1003).back().integer("NFSR_ID")));
  op = ScriptedOperator();
  // Supplies the recipient address to the prompt that Reenviar asks.
  op.Answer(QStringLiteral("cliente@exemplo.com.br"));
  l.btnReenviarEmail->click();
  EXPECT_EQ(op.texts().value(op.texts().size() - 1).toStdString(), "E-mail da NF-e enviado com sucesso!");
  const std::vector<std::string> messages = sink.Messages();
  ASSERT_EQ(messages.size(), 1u);
  const pravex::test::ParsedMail m = pravex::test::ParseMail(messages.back(), (home / "parsed").string());
  const auto pdf = std::find_if(m.attachments.begin(), m.attachments.end(),
                                [&](const auto& a) { return a.first == key + "-nfe.pdf"; });
  ASSERT_NE(pdf, m.attachments.end());
  const std::string file = (home / "attached.pdf").string();
  std::ofstream(file, std::ios::binary) << pdf->second;
  std::smatch size;
  // pdfinfo reports the page size in points.
  const std::string info = pravex::test::CommandOutput("pdfinfo '" + file + "'");
  ASSERT_TRUE(std::regex_search(info, size, std::regex(R"(Page size:\s+([0-9.]+) x)"))) << info;
  // Points to millimetres: an 80 mm roll is about 226.8 pt, giving 226.8 × 25.4 / 72 = 80. A4 is
  // 595 pt, about 210 mm, which fails the check.
  EXPECT_LT(std::stod(size[1]) * 25.4 / 72, 100) << "an A4 DANFE instead of the roll's receipt";
  // Sending the e-mail leaves the DANFE kind on DANFCe.
  EXPECT_EQ(window->Session().Reports.current, session::DanfeReports::Current::DANFCe);
}

} // namespace
} // namespace pravex::shell::test
