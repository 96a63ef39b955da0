// The buttons of the lists start the workflows on the window's session, with the selected row,
// against a demo ERP database of the test's own and the tax-authority stand-in.
#include "IssuingWindow.h"

#include "composition/Messages.h"
#include "erp/Dm.h"
#include "erp/DmNFe.h"
#include "erp/Sql.h"
#include "session/DataModuleSource.h"
#include "shell/F_PravexNFe.h"
#include "shell/IssuerSettingsView.h"
#include "shell/SettingsPage.h"
#include "shell/lists/DocumentLists.h"
#include "shell/lists/ListGrid.h"
#include "support/DemoHome.h"
#include "support/IssuerTestHome.h"
#include "support/ScriptedOperator.h"
#include "support/SefazSim.h"

#include "shell/F_NFeInutilizacao.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>

namespace pravex::shell::test {
namespace {

// Whether the wait overlay covered the window when each message was shown.
class OverlayAwareOperator : public ScriptedOperator {
public:
  // Records the overlay state before forwarding to the base operator, so entry i of
  // overlayAtMessage belongs to the i-th message the operator records.
  void ShowMessage(const QString& text) override {
    overlayAtMessage.push_back(waitOverlayOpen());
    ScriptedOperator::ShowMessage(text);
  }
  // One entry per ShowMessage call, in call order; only its last entry is read, by the
  // VisualizarMensagem test.
  std::vector<bool> overlayAtMessage;
};

// Fixture whose window sends every prompt and message through op, so each test queues answers with
// Yes, No, Answer or Cancel before a click and then reads back what was shown.
class WorkflowButtons : public IssuingWindow {
protected:
  WorkflowButtons() : IssuingWindow(op, "buttons") {}
  OverlayAwareOperator op;
};

// Runs four steps against one window: generate the XML of order 1002, issue order 1001 end to end,
// resend its e-mail, then click with no note row.
TEST_F(WorkflowButtons, TheButtonsOfTheListsRunTheWorkflows) {
  lists::DocumentLists& l = *window->Lists;
  Select(session::List::Saidas, 1002);
  // A disabled QPushButton ignores click(), so the button is enabled by hand before the click runs
  // on the row selected above.
  l.btnGerarXML->setEnabled(true);
  l.btnGerarXML->click();
  // A generated but unsent note leaves one return row with receipt status "0", and the page
  // control moves to the XML list of outgoing notes.
  const erp::Rows records = ReturnRecords(1002);
  ASSERT_EQ(records.size(), 1u) << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(records[0].text("NFSR_RECIBO_CODSTATUS"), "0");
  EXPECT_EQ(window->PageControl3->currentIndex(), F_PravexNFe::pgXmlSaidas);

  Select(session::List::Saidas, 1001);
  op.No();  // the demo ERP asks for the e-mail offer after an authorization
  // The queued No is used up by the e-mail offer, which is why the offer's text must appear among
  // the messages.
  l.btnGerarEnviarNFe->click();
  EXPECT_EQ(Status(1001), "Autorizado o uso da NF-e");
  EXPECT_TRUE(op.texts().contains(QStringLiteral("Deseja enviar esta NF por e-mail?")));
  EXPECT_EQ(window->PageControl3->currentIndex(), F_PravexNFe::pgNFs);

  // "REENVIAR E-MAIL" asks for the recipient of the selected note.
  Select(session::List::NFs, ReturnRecords(1001).back().integer("NFSR_ID"));
  // Cancel answers the recipient prompt; the workflow turns it into the error message checked
  // next.
  op.Cancel();
  l.btnReenviarEmail->click();
  EXPECT_EQ(op.texts().back().toStdString(), "Erro ao enviar a NF-e: Envio cancelado pelo usuário.");
  // The lists were refreshed: the order left "Saídas".
  EXPECT_FALSE(window->SelectRow(session::List::Saidas, QStringLiteral("CODIGO"), QVariant::fromValue(1001LL)));

  // A refusal's silent stop ends the button without a further message.
  l.DBGrid_Notas->setCurrentIndex(QModelIndex());
  // Messages are counted before the click, so shown + 1 proves the zero-value refusal is the only
  // message the click adds.
  const int shown = static_cast<int>(op.shown().size());
  l.btnGerarEnviarNFe->click();
  EXPECT_EQ(static_cast<int>(op.shown().size()), shown + 1);
  EXPECT_EQ(op.texts().back().toStdString(), composition::msg::kOrderValueZero);
}

// Covers the incoming-note path: generate the return of entry 123, send it, then validate the
// signature from the engine panel.
TEST_F(WorkflowButtons, TheEntryButtonsGenerateAndSendTheReturnAndThePanelChecksASignature) {
  lists::DocumentLists& l = *window->Lists;
  Select(session::List::Entradas, 123);
  EXPECT_EQ(l.btnGerarEntrada->text().toStdString(), "GERAR XML");
  op.Answer(QString::fromStdString(pravex::test::DemoSaleKey())); // the note the return refers to
  l.btnGerarEntrada->click();
  // Queried by the entry id in NFSR_FKNFE_ID and ordered by NFSR_ID, so records[0] is the first
  // return row written for that entry.
  const erp::Rows records =
      erp::openQuery(dm->MyDB(), "SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_FKNFE_ID = 123 ORDER BY NFSR_ID");
  ASSERT_EQ(records.size(), 1u) << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(records[0].text("NFSR_RECIBO_CODSTATUS"), "0");
  EXPECT_EQ(window->PageControl3->currentIndex(), F_PravexNFe::pgXmlEntradas);

  // Selecting the generated row in XmlEntradas is what makes btn_EnviarDev send that return.
  Select(session::List::XmlEntradas, records[0].integer("NFSR_ID"));
  EXPECT_EQ(l.btn_EnviarDev->text().toStdString(), "ENVIAR XML");
  l.btn_EnviarDev->click();
  // After sending, the entry's NFE_NF_RET holds the authority's reason text, and the list moves to
  // the incoming issued notes.
  EXPECT_EQ(dmNFe->EditarEntrada(123).front().text("NFE_NF_RET"), "Autorizado o uso da NF-e")
      << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(window->PageControl3->currentIndex(), F_PravexNFe::pgNfsEntradas);

  // "Validar Assinatura" checks the note loaded last (the one whose DANFE was made).
  auto* check = window->PageControl3->widget(F_PravexNFe::pgEngineBotoes)
                    ->findChild<QPushButton*>(QStringLiteral("btnValidarAssinatura"));
  // The button is found by object name on the engine page; the ASSERT ends the test instead of
  // dereferencing a null pointer.
  ASSERT_NE(check, nullptr);
  check->click();
  EXPECT_EQ(op.texts().back().toStdString(), "Assinatura Válida");
  // The result is kept on the session as well as shown to the operator.
  EXPECT_EQ(window->Session().SignatureResult, "Assinatura Válida");
}

// With PrintToPdf off, the DANFE step ends in the no-printer offer; the PDF is expected at
// home/"Arquivos NFe/PDF"/<key>-nfe.pdf.
TEST_F(WorkflowButtons, WithoutAPrinterTheDanfeIsSavedAsPdfAndOfferedAndTheOutcomeIsInTheStatusLine) {
  window->Session().Danfe.PrintToPdf = false;
  lists::DocumentLists& l = *window->Lists;
  Select(session::List::Saidas, 1001);
  op.Yes().No();  // open the PDF; no e-mail
  l.btnGerarEnviarNFe->click();
  EXPECT_EQ(Status(1001), "Autorizado o uso da NF-e");
  const erp::Row record = ReturnRecords(1001).back();
  const std::string key = record.text("NFSR_CHAVEACESSO");
  // The file name comes from the return row's access key: for key K the path is ".../Arquivos
  // NFe/PDF/K-nfe.pdf".
  const QString pdf = QString::fromStdString((home / "Arquivos NFe/PDF" / (key + "-nfe.pdf")).string());
  ASSERT_TRUE(QFile::exists(pdf)) << op.texts().join(QStringLiteral(" | ")).toStdString();
  // front() is checked because the PDF offer is the first message, before the e-mail question
  // answered by the queued No.
  EXPECT_EQ(op.texts().front(), QStringLiteral("Não há impressora instalada!\n\nO DANFE foi salvo em PDF:\n") + pdf +
                                    QStringLiteral("\n\nDeseja abri-lo agora?"));
  // Yes to the offer puts exactly that path in opened.
  EXPECT_EQ(opened, QStringList{pdf});
  // The status line joins the note number, the order, cStat 100, the reason and the protocol from
  // the return row.
  EXPECT_EQ(window->lblUltimoEnvio->text(),
            QStringLiteral("NF-e nº ") + QString::fromStdString(record.text("NFSR_NF_NUMERO")) +
                QStringLiteral(" (pedido 1001): 100 - Autorizado o uso da NF-e - protocolo ") +
                QString::fromStdString(record.text("NFSR_RECIBO_PROTOCOLO")));

  // "IMPRIMIR" of the issued note: the same offer, declined this time.
  QFile::remove(pdf);
  // The PDF was removed just above, so its existence after the reprint proves the reprint wrote it
  // again.
  Select(session::List::NFs, record.integer("NFSR_ID"));
  op.No();
  l.btn_Reimprimir->click();
  EXPECT_TRUE(QFile::exists(pdf)) << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(op.texts().back().startsWith(QStringLiteral("Não há impressora instalada!\n")));
  // Still one entry, because the reprint's offer was declined with No.
  EXPECT_EQ(opened.size(), 1);
  // ScriptDone confirms that every queued answer was used.
  EXPECT_TRUE(op.ScriptDone());
}

// Authorization is recorded first; a later failure to save the DANFE only adds an error message.
TEST_F(WorkflowButtons, APdfThatCannotBeSavedLeavesTheAuthorizationRecorded) {
  window->Session().Danfe.PrintToPdf = false;
  // The PDF folder is taken by a file: the DANFE cannot be saved.
  std::filesystem::create_directories(home / "Arquivos NFe");
  // A regular file at the PDF folder's path makes it impossible to create the folder or write into
  // it.
  std::ofstream(home / "Arquivos NFe/PDF") << "not a folder";
  Select(session::List::Saidas, 1001);
  window->Lists->btnGerarEnviarNFe->click();
  EXPECT_EQ(Status(1001), "Autorizado o uso da NF-e");
  ASSERT_EQ(ReturnRecords(1001).size(), 1u);
  // Status 100 stays on the single return row even though the last message is an error and nothing
  // was opened.
  EXPECT_EQ(ReturnRecords(1001)[0].text("NFSR_RECIBO_CODSTATUS"), "100");
  ASSERT_FALSE(op.shown().empty());
  EXPECT_EQ(op.shown().back().kind, ScriptedOperator::Kind::Error);
  EXPECT_TRUE(opened.isEmpty());
}

// Both import buttons are checked in one loop, each on its own list and selected row.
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
    // No to the confirmation question, then Cancel at the order-number prompt; the last two
    // messages must be exactly those two prompts.
    op.No().Cancel();
    c.button->click();
    // The ASSERT guards the index size() - 2 used on the next line.
    ASSERT_GE(op.shown().size(), 2u);
    EXPECT_EQ(op.shown()[op.shown().size() - 2].text.toStdString(),
              "ATENÇÃO! Esta importação corresponde ao \"PEDIDO\" selecionado?");
    EXPECT_EQ(op.shown().back().text.toStdString(), "Informe o Número do Pedido");
    EXPECT_TRUE(op.ScriptDone());
  }
}

// Issues order 1001 first, then runs both events on the same issued note.
TEST_F(WorkflowButtons, TheEventButtonsOfTheIssuedNotesRunTheirWorkflows) {
  lists::DocumentLists& l = *window->Lists;
  Select(session::List::Saidas, 1001);
  op.No();
  l.btnGerarEnviarNFe->click();
  ASSERT_EQ(ReturnRecords(1001).size(), 1u) << op.texts().join(QStringLiteral(" | ")).toStdString();
  // The NFSR_ID of the single return row is reused to select the note for both events.
  const long long record = ReturnRecords(1001).front().integer("NFSR_ID");

  // "CARTA DE CORREÇÃO": the letter, then the e-mail offer of the demo ERP.
  Select(session::List::NFs, record);
  // The first answer is the correction text; No declines the event's e-mail offer.
  op.Answer(QStringLiteral("Endereco de entrega: Rua das Flores, 10")).No();
  l.btnCartaCorrecao->click();
  // Each event is checked through its own status column of the same return row: CORR for the
  // letter, CANCELA for the cancellation.
  EXPECT_EQ(ReturnRecords(1001).front().text("NFSR_CORR_CODSTATUS"), "135")
      << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(op.texts().contains(QStringLiteral("Deseja enviar este evento por e-mail?")));

  // "CANCELAR COM XML": registered, recorded, the order released.
  Select(session::List::NFs, record);
  op.Answer(QStringLiteral("Cliente desistiu da compra")).No();
  l.btnCancXML->click();
  EXPECT_EQ(ReturnRecords(1001).front().text("NFSR_CANCELA_CODSTATUS"), "135")
      << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(dmNFe->EditarPedido(1001).empty());
  // Both events used every queued answer, so neither asked for more input than scripted.
  EXPECT_TRUE(op.ScriptDone());
}

TEST_F(WorkflowButtons, InutilizarNumeracaoOnXmlSaidasVoidsTheRowsNumberAndImprimirPrintsItsReceipt) {
  lists::DocumentLists& l = *window->Lists;
  Select(session::List::Saidas, 1002);
  // Enabled by hand for the same reason as in the first test: click() does nothing on a disabled
  // button.
  l.btnGerarXML->setEnabled(true);
  l.btnGerarXML->click();
  const erp::Row generated = ReturnRecords(1002).front();
  // Selecting the generated row is what gives the voiding dialog its model and number.
  Select(session::List::XmlSaidas, generated.integer("NFSR_ID"));

  // The dialog opens with the row's model and number; "Confirmar" sends them.
  QString model, initial;
  // The dialog runs modally inside click(), so the check is queued on a zero timer that fires in
  // the dialog's event loop, reads the fields and confirms; without an active modal
  // F_NFeInutilizacao it returns untouched.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<F_NFeInutilizacao*>(QApplication::activeModalWidget());
    if (!dialog) return;
    model = dialog->CBModelo->currentText();
    initial = dialog->edtNumIni->text();
    dialog->btnConfInutClick();
  });
  l.btnInutilizarNum->click();
  EXPECT_EQ(model, QStringLiteral("NFe - 55"));
  // The initial number is compared as an integer with the row's note number, so any leading zeros
  // do not matter.
  EXPECT_EQ(initial.toLongLong(), QString::fromStdString(generated.text("NFSR_NF_NUMERO")).toLongLong());
  // Status "102" on the return row is what this test expects after voiding.
  EXPECT_EQ(ReturnRecords(1002).front().text("NFSR_INUT_CODSTATUS"), "102")
      << op.texts().join(QStringLiteral(" | ")).toStdString();

  // Refresh reloads the list so the voided row shows COD_INUT; SelectRow returns false if no row
  // matches.
  window->Refresh(session::List::XmlSaidas);
  ASSERT_TRUE(window->SelectRow(session::List::XmlSaidas, QStringLiteral("COD_INUT"), QStringLiteral("102")));
  // Clicking Button18 on the voided row saves a PDF: the message names the file and ArquivoPDF()
  // must exist.
  l.Button18->click();
  EXPECT_TRUE(op.texts().back().startsWith(QStringLiteral("Arquivo salvo em: "))) << op.texts().back().toStdString();
  EXPECT_TRUE(std::filesystem::exists(window->Session().Danfe.ArquivoPDF()));
}

// Checks that the summary appears only after the display option is saved, and that it is not
// covered by the wait overlay.
TEST_F(WorkflowButtons, VisualizarMensagemShowsTheSummaryOfEachAnswer) {
  auto* status = window->PageControl3->widget(F_PravexNFe::pgEngineBotoes)
                     ->findChild<QPushButton*>(QStringLiteral("btnStatusServ"));
  ASSERT_NE(status, nullptr);
  status->click();
  EXPECT_TRUE(op.shown().empty()); // without the choice the answer goes to the panes only

  // The checkbox has an effect only once the engine settings are saved; saved counts any messages
  // the save showed, so the next click must add exactly one.
  window->Settings->ckVisualizar->setChecked(true);
  window->Configuracao->btnSalvarConfig_EngineClick();
  const std::size_t saved = op.shown().size();
  status->click();
  ASSERT_EQ(op.shown().size(), saved + 1) << op.texts().join(QStringLiteral(" | ")).toStdString();
  const QString summary = op.shown().back().text;
  EXPECT_EQ(op.shown().back().kind, ScriptedOperator::Kind::Message);
  EXPECT_TRUE(summary.startsWith(QStringLiteral("Versão Layout: "))) << summary.toStdString();
  // The summary uses bare line feeds, with the status code on its own line, and contains no
  // carriage returns.
  EXPECT_TRUE(summary.contains(QStringLiteral("\nStatus Código: 107\n"))) << summary.toStdString();
  EXPECT_FALSE(summary.contains(QLatin1Char('\r')));
  ASSERT_FALSE(op.overlayAtMessage.empty());
  EXPECT_FALSE(op.overlayAtMessage.back()); // answerable: not under the wait overlay
}

TEST_F(WorkflowButtons, ReenviarEmailWithoutANoteSaysSo) {
  // With no current row in the notes grid, the button shows this single message and nothing else.
  window->Lists->DBGrid_NFs->setCurrentIndex(QModelIndex());
  window->Lists->btnReenviarEmail->click();
  EXPECT_EQ(op.texts(), QStringList{QStringLiteral("Nenhuma NF-e selecionada.")});
}

TEST_F(WorkflowButtons, TheVoidingDialogKeepsARangeAboveTheLastNoteOpenAndTheNfceButtonShowsThePrintingGroup) {
  // The dialog is built directly, with the operator, the data module and an empty third argument,
  // outside any workflow.
  F_NFeInutilizacao dialog(op, *dmNFe, {});
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("   Inutilização"));
  // No model is preselected, so index -1 means none is chosen until setCurrentIndex(0).
  EXPECT_EQ(dialog.CBModelo->currentIndex(), -1);
  dialog.CBModelo->setCurrentIndex(0);
  dialog.edtNumIni->setText(QStringLiteral("999999"));
  dialog.edtNumFin->setText(QStringLiteral("999999"));
  // 999999 in both fields is refused: the message is shown, the initial number is cleared and the
  // request is marked cancelled.
  dialog.btnConfInutClick();
  EXPECT_TRUE(op.texts().back().startsWith(QStringLiteral("O \"Número Inicial\" informado deve ser inferior")));
  EXPECT_TRUE(dialog.edtNumIni->text().isEmpty());
  EXPECT_TRUE(dialog.Request().Cancelled);

  // isHidden is used because the settings window is never shown; isVisible would be false for any
  // child of an unshown window.
  window->Settings->AjustarConfiguracoes();
  window->Settings->btnNFCe->click();
  EXPECT_FALSE(window->Settings->gbImpressao->isHidden());
}

} // namespace
} // namespace pravex::shell::test
