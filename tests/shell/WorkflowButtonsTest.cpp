// The buttons of the lists start the workflows on the window's session, with the selected row,
// against a demo ERP database of the test's own and the tax-authority stand-in.
#include "composition/Messages.h"
#include "erp/Dm.h"
#include "erp/DmNFe.h"
#include "erp/Sql.h"
#include "session/DataModuleSource.h"
#include "shell/F_PravexNFe.h"
#include "shell/SettingsPage.h"
#include "shell/lists/DocumentLists.h"
#include "shell/lists/ListGrid.h"
#include "support/DemoHome.h"
#include "support/IssuerTestHome.h"
#include "support/ScriptedOperator.h"
#include "support/SefazSim.h"

#include <QFile>

#include <fstream>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace pravex::shell::test {
namespace {

class WorkflowButtons : public ::testing::Test {
protected:
  void SetUp() override {
    home = pravex::test::CopyDemoHome("buttons");
    sim = std::make_unique<pravex::test::SefazSim>();
    sim->WriteTable(home.string());
    pravex::test::WriteIssuerSettings(home);
    dm = std::make_unique<erp::Dm>(home);
    dm->connect();
    dmNFe = std::make_unique<erp::Dm_NFe>(dm->MyDB());
    erp = std::make_unique<session::DataModuleSource>(*dm, *dmNFe);
    F_PravexNFe::Context ctx;
    ctx.baseFolder = QString::fromStdString(home.string());
    ctx.settingsFile = QString::fromStdString((home / "pravexnfe.ini").string());
    ctx.erp = erp.get();
    ctx.op = &op;
    ctx.askAccessCode = [] { return std::optional<QString>(QString::fromLatin1(pravex::test::kTestAccessCode)); };
    ctx.defaultPrinter = [] { return QStringLiteral("Não há impressora instalada!"); };
    ctx.openDocument = [this](const QString& file) { opened << file; };
    window = std::make_unique<F_PravexNFe>(ctx);
    window->Session().Danfe.PrintToPdf = true;
    window->Settings->RGTipoAmb->setItemIndex(1);
    ASSERT_TRUE(window->Session().Logado());
    window->Session().Engine().Aguardar = [](int) {};
  }
  void TearDown() override {
    window.reset();
    erp.reset();
    dmNFe.reset();
    dm.reset();
    sim.reset();
  }
  void Select(session::List list, long long order) {
    window->Refresh(list);
    ASSERT_TRUE(window->SelectRow(list, QStringLiteral("CODIGO"), QVariant::fromValue(order)));
  }
  erp::Rows ReturnRecords(long long order) {
    return erp::openQuery(dm->MyDB(), "SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_FKNFS_ID = ? ORDER BY NFSR_ID", {order});
  }
  std::string Status(long long order) { return dmNFe->EditarPedido(order).front().text("NFS_NF_RET"); }

  std::filesystem::path home;
  ScriptedOperator op;
  std::unique_ptr<pravex::test::SefazSim> sim;
  std::unique_ptr<erp::Dm> dm;
  std::unique_ptr<erp::Dm_NFe> dmNFe;
  std::unique_ptr<session::DataModuleSource> erp;
  std::unique_ptr<F_PravexNFe> window;
  QStringList opened;
};

TEST_F(WorkflowButtons, TheButtonsOfTheListsRunTheWorkflows) {
  lists::DocumentLists& l = *window->Lists;
  Select(session::List::Saidas, 1002);
  l.btnGerarXML->setEnabled(true);
  l.btnGerarXML->click();
  const erp::Rows records = ReturnRecords(1002);
  ASSERT_EQ(records.size(), 1u) << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(records[0].text("NFSR_RECIBO_CODSTATUS"), "0");
  EXPECT_EQ(window->PageControl3->currentIndex(), F_PravexNFe::pgXmlSaidas);

  Select(session::List::Saidas, 1001);
  op.No();  // the demo ERP asks for the e-mail offer after an authorization
  l.btnGerarEnviarNFe->click();
  EXPECT_EQ(Status(1001), "Autorizado o uso da NF-e");
  EXPECT_TRUE(op.texts().contains(QStringLiteral("Deseja enviar esta NF por e-mail?")));
  EXPECT_EQ(window->PageControl3->currentIndex(), F_PravexNFe::pgNFs);

  // "REENVIAR E-MAIL" asks for the recipient of the selected note.
  Select(session::List::NFs, ReturnRecords(1001).back().integer("NFSR_ID"));
  op.Cancel();
  l.btnReenviarEmail->click();
  EXPECT_EQ(op.texts().back().toStdString(), "Erro ao enviar a NF-e: Envio cancelado pelo usuário.");
  // The lists were refreshed: the order left "Saídas".
  EXPECT_FALSE(window->SelectRow(session::List::Saidas, QStringLiteral("CODIGO"), QVariant::fromValue(1001LL)));

  // A refusal's silent stop ends the button without a further message.
  l.DBGrid_Notas->setCurrentIndex(QModelIndex());
  const int shown = static_cast<int>(op.shown().size());
  l.btnGerarEnviarNFe->click();
  EXPECT_EQ(static_cast<int>(op.shown().size()), shown + 1);
  EXPECT_EQ(op.texts().back().toStdString(), composition::msg::kOrderValueZero);
}

TEST_F(WorkflowButtons, WithoutAPrinterTheDanfeIsSavedAsPdfAndOfferedAndTheOutcomeIsInTheStatusLine) {
  window->Session().Danfe.PrintToPdf = false;
  lists::DocumentLists& l = *window->Lists;
  Select(session::List::Saidas, 1001);
  op.Yes().No();  // open the PDF; no e-mail
  l.btnGerarEnviarNFe->click();
  EXPECT_EQ(Status(1001), "Autorizado o uso da NF-e");
  const erp::Row record = ReturnRecords(1001).back();
  const std::string key = record.text("NFSR_CHAVEACESSO");
  const QString pdf = QString::fromStdString((home / "Arquivos NFe/PDF" / (key + "-nfe.pdf")).string());
  ASSERT_TRUE(QFile::exists(pdf)) << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(op.texts().front(), QStringLiteral("Não há impressora instalada!\n\nO DANFE foi salvo em PDF:\n") + pdf +
                                    QStringLiteral("\n\nDeseja abri-lo agora?"));
  EXPECT_EQ(opened, QStringList{pdf});
  EXPECT_EQ(window->lblUltimoEnvio->text(),
            QStringLiteral("NF-e nº ") + QString::fromStdString(record.text("NFSR_NF_NUMERO")) +
                QStringLiteral(" (pedido 1001): 100 - Autorizado o uso da NF-e - protocolo ") +
                QString::fromStdString(record.text("NFSR_RECIBO_PROTOCOLO")));

  // "IMPRIMIR" of the issued note: the same offer, declined this time.
  QFile::remove(pdf);
  Select(session::List::NFs, record.integer("NFSR_ID"));
  op.No();
  l.btn_Reimprimir->click();
  EXPECT_TRUE(QFile::exists(pdf)) << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(op.texts().back().startsWith(QStringLiteral("Não há impressora instalada!\n")));
  EXPECT_EQ(opened.size(), 1);
  EXPECT_TRUE(op.ScriptDone());
}

TEST_F(WorkflowButtons, APdfThatCannotBeSavedLeavesTheAuthorizationRecorded) {
  window->Session().Danfe.PrintToPdf = false;
  // The PDF folder is taken by a file: the DANFE cannot be saved.
  std::filesystem::create_directories(home / "Arquivos NFe");
  std::ofstream(home / "Arquivos NFe/PDF") << "not a folder";
  Select(session::List::Saidas, 1001);
  window->Lists->btnGerarEnviarNFe->click();
  EXPECT_EQ(Status(1001), "Autorizado o uso da NF-e");
  ASSERT_EQ(ReturnRecords(1001).size(), 1u);
  EXPECT_EQ(ReturnRecords(1001)[0].text("NFSR_RECIBO_CODSTATUS"), "100");
  ASSERT_FALSE(op.shown().empty());
  EXPECT_EQ(op.shown().back().kind, ScriptedOperator::Kind::Error);
  EXPECT_TRUE(opened.isEmpty());
}

TEST_F(WorkflowButtons, TheImportButtonsOfSaidasAndEntradasStartTheImportOnTheirSelectedRow) {
  lists::DocumentLists& l = *window->Lists;
  struct Case {
    QPushButton* button;
    session::List list;
    long long row;
  };
  for (const Case& c :
       {Case{l.btnImpXML, session::List::Saidas, 1002}, Case{l.btnImpXmlEntradas, session::List::Entradas, 123}}) {
    EXPECT_EQ(c.button->text().toStdString(), "IMPORTAR TXT/XML");
    Select(c.list, c.row);
    op.No().Cancel();
    c.button->click();
    ASSERT_GE(op.shown().size(), 2u);
    EXPECT_EQ(op.shown()[op.shown().size() - 2].text.toStdString(),
              "ATENÇÃO! Esta importação corresponde ao \"PEDIDO\" selecionado?");
    EXPECT_EQ(op.shown().back().text.toStdString(), "Informe o Número do Pedido");
    EXPECT_TRUE(op.ScriptDone());
  }
}

} // namespace
} // namespace pravex::shell::test
