// The operator's day in the window on a copy of the demo: production is confirmed before it is
// used, the first box after a send, event or voiding says its outcome and then what became of the
// printout, and the e-mail account is kept from "Configurações".
#include "ShellTestHome.h"

#include "erp/Sql.h"
#include "shell/DialogTexts.h"
#include "shell/EmailAccountBox.h"
#include "shell/F_NFeInutilizacao.h"
#include "shell/F_PravexNFe.h"
#include "shell/SettingsPage.h"
#include "shell/lists/DocumentLists.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace pravex::shell::test {
namespace {

// Both production questions share this warning as their prefix, so a test that compares the whole
// text catches a change to the warning or to either question.
const QString kProducao =
    QStringLiteral("ATENÇÃO! O ambiente é PRODUÇÃO: os documentos serão enviados à SEFAZ com valor fiscal.\n\n");
const QString kAskSend = kProducao + QStringLiteral("Deseja prosseguir com o envio?");
const QString kAskSwitch = kProducao + QStringLiteral("Deseja mudar o ambiente de destino para Produção?");

// Each test opens its own window on a copy of the demo, made under a home named "sending", and
// closes it in TearDown. The window puts every prompt to op, so each test queues its answers on op
// before it clicks.
class SendingWindow : public ::testing::Test, public DemoCopyDesk {
protected:
  void SetUp() override {
    MakeHome("sending");
    OpenWindow(op);
  }
  void TearDown() override { CloseWindow(); }
  // Index 1 of RGTipoAmb is homologation, as the switching test shows, so this helper asks
  // nothing. The ASSERT only returns from this helper, which is why callers wrap it in
  // ASSERT_NO_FATAL_FAILURE.
  void Homologacao() {
    window->Settings->RGTipoAmb->setItemIndex(1);
    ASSERT_TRUE(window->Session().Logado());
  }
  // A failed selection records a fatal failure here but returns only from this helper; the test
  // itself goes on.
  void Select(session::List list, long long row) { ASSERT_TRUE(DemoCopyDesk::Select(list, row)); }
  // A send that takes a number raises this value by one, as the first test checks with before + 1.
  long long LastNumber() { return dmNFe->NumNota().front().integer("CONF_NFE_NUMERO_FINAL"); }
  // Counts exact matches among every text shown since the window opened, so a question asked once
  // per send is counted once per send.
  int Asked(const QString& question) const { return static_cast<int>(op.texts().count(question)); }
  std::string Told() const { return op.texts().join(QStringLiteral(" | ")).toStdString(); }
  // The authorized note of an order as the outcome names it.
  QString SendOutcome(long long order) {
    // Uses the order's last return record. The text is "NF-e nº <number> (pedido <order>): 100 -
    // Autorizado o uso da NF-e - protocolo <protocol>", which is the same text the first box and
    // lblUltimoEnvio must show.
    const erp::Row r = ReturnRecords(order).back();
    return QStringLiteral("NF-e nº ") + QString::fromStdString(r.text("NFSR_NF_NUMERO")) + QStringLiteral(" (pedido ") +
           QString::number(order) + QStringLiteral("): 100 - Autorizado o uso da NF-e - protocolo ") +
           QString::fromStdString(r.text("NFSR_RECIBO_PROTOCOLO"));
  }
  QString Pdf(const std::string& name) const {
    // The DANFE's PDF is named after the access key, as "<key>-nfe.pdf", and the event receipts
    // are saved under the same folder.
    return QString::fromStdString((home / "Arquivos NFe/PDF" / name).string());
  }

  // Holds the queued answers in the order the prompts will take them. ScriptDone checks that every
  // queued answer was used.
  ScriptedOperator op;
};

TEST_F(SendingWindow, TheFirstProductionSendOfTheRunIsConfirmedAndANoTakesNoNumber) {
  // With PrintToPdf set, the scripts in this test hold no answer for a PDF offer; they answer only
  // the production question and the e-mail offer.
  window->Session().Danfe.PrintToPdf = true;
  lists::DocumentLists& l = *window->Lists;
  const long long before = LastNumber();
  Select(session::List::Saidas, 1001);
  // "Não" to the production question must leave no trace: the last number is unchanged, there is
  // no return record, and the order has no NF number.
  op.No();
  l.btnGerarEnviarNFe->click();
  EXPECT_EQ(op.texts(), QStringList{kAskSend});
  EXPECT_EQ(LastNumber(), before);
  EXPECT_TRUE(ReturnRecords(1001).empty());
  EXPECT_TRUE(dmNFe->EditarPedido(1001).front().text("NFS_NF_NUM").empty());

  // Yes answers the production question and No answers the e-mail offer.
  op.Yes().No(); // production; no e-mail
  l.btnGerarEnviarNFe->click();
  EXPECT_EQ(Status(1001), "Autorizado o uso da NF-e") << Told();
  EXPECT_EQ(LastNumber(), before + 1);

  // Asked once per run: the next send goes without the question.
  Select(session::List::Saidas, 1002);
  // Only the e-mail answer is queued. If the production question came again, it would take this No
  // and the send would stop, so Status would fail. The count of 2 covers the refused send and the
  // accepted one.
  op.No();
  l.btnGerarEnviarNFe->click();
  EXPECT_EQ(Status(1002), "Autorizado o uso da NF-e") << Told();
  EXPECT_EQ(Asked(kAskSend), 2) << Told();
  EXPECT_TRUE(op.ScriptDone());
}

TEST_F(SendingWindow, EveryKindOfSendInProductionWaitsForTheConfirmation) {
  lists::DocumentLists& l = *window->Lists;
  // Counts every return record, so any send, event or voiding that got as far as the database
  // would change the count.
  const auto records = [&] {
    return erp::openQuery(dm->MyDB(), "SELECT COUNT(*) AS N FROM EMP_NFS_RETORNO").front().integer("N");
  };
  const long long recordsBefore = records(), numberBefore = LastNumber();
  Select(session::List::Saidas, 1001);
  // The buttons that send to the authority; "Não" stops each before anything else.
  for (QPushButton* button : {l.btnGerarEnviarNFe, l.btnEnviarXML, l.btnGerarEnviarEntrada, l.btn_EnviarDev,
                              l.btnCancXML, l.btnCancCHAVE, l.btnCartaCorrecao, l.btnCancXMLDev, l.btnCancCHAVEDev,
                              l.btnCartaCorrecaoDev, l.Button14, l.btnInutilizarNum, l.btnInutilizarNumDev}) {
    SCOPED_TRACE(button->objectName().toStdString());
    const std::size_t shown = op.shown().size();
    op.No();
    // click() does nothing on a disabled button, so each button is enabled first to make sure the
    // click reaches the code behind it.
    button->setEnabled(true);
    button->click();
    // Exactly one new box per button, and that box is the production question; the No queued just
    // before it stops the action there.
    ASSERT_EQ(op.shown().size(), shown + 1) << Told();
    EXPECT_EQ(op.shown().back().text, kAskSend);
  }
  EXPECT_EQ(records(), recordsBefore);
  EXPECT_EQ(LastNumber(), numberBefore);
  EXPECT_TRUE(op.ScriptDone());
}

TEST_F(SendingWindow, SwitchingToProductionIsConfirmedAndANoKeepsHomologation) {
  ASSERT_NO_FATAL_FAILURE(Homologacao());
  op.No();
  // Moving the radio group to production puts the switch question; No must leave the engine, the
  // radio group and the label in homologation.
  window->Settings->RGTipoAmb->setItemIndex(0);
  EXPECT_EQ(op.texts(), QStringList{kAskSwitch});
  EXPECT_EQ(window->Session().Engine().Configuracoes().WebServices().Ambiente, taHomologacao);
  EXPECT_EQ(window->Settings->RGTipoAmb->itemIndex(), 1);
  EXPECT_EQ(window->lblAmbiente->text(), QStringLiteral("HOMOLOGAÇÃO"));

  op.Yes();
  // Yes switches. After this, the only answer queued is the e-mail No, so a second production
  // question would break the send and the zero count.
  window->Settings->RGTipoAmb->setItemIndex(0);
  EXPECT_EQ(window->Session().Engine().Configuracoes().WebServices().Ambiente, taProducao);
  EXPECT_EQ(window->lblAmbiente->text(), QStringLiteral("PRODUÇÃO"));
  // The switch was the run's confirmation: the send does not ask again.
  window->Session().Danfe.PrintToPdf = true;
  Select(session::List::Saidas, 1001);
  op.No(); // no e-mail
  window->Lists->btnGerarEnviarNFe->click();
  EXPECT_EQ(Status(1001), "Autorizado o uso da NF-e") << Told();
  EXPECT_EQ(Asked(kAskSend), 0) << Told();
  EXPECT_TRUE(op.ScriptDone());
}

TEST_F(SendingWindow, AfterASendTheFirstBoxSaysTheOutcomeThenThatTheDanfeWasSavedAsPdfNotPrinted) {
  // In homologation there is no production question and PrintToPdf is left unset, so the DANFE
  // goes to PDF and the first box joins the outcome, the PDF path and the offer to open it.
  ASSERT_NO_FATAL_FAILURE(Homologacao());
  Select(session::List::Saidas, 1001);
  // Yes opens the PDF and No refuses the e-mail.
  op.Yes().No(); // open the PDF; no e-mail
  window->Lists->btnGerarEnviarNFe->click();
  ASSERT_EQ(Status(1001), "Autorizado o uso da NF-e") << Told();
  const std::string key = ReturnRecords(1001).back().text("NFSR_CHAVEACESSO");
  const QString pdf = Pdf(key + "-nfe.pdf");
  ASSERT_FALSE(op.shown().empty());
  EXPECT_EQ(op.shown().front().kind, ScriptedOperator::Kind::Confirm);
  EXPECT_EQ(op.texts().front(), SendOutcome(1001) +
                                    QStringLiteral("\n\nNão há impressora instalada: o DANFE não foi impresso. Ele foi "
                                                   "salvo em PDF:\n") +
                                    pdf + QStringLiteral("\n\nDeseja abrir o PDF agora?"));
  EXPECT_TRUE(QFile::exists(pdf));
  // opened collects the paths handed to the viewer; the Yes above must have opened exactly this
  // PDF.
  EXPECT_EQ(opened, QStringList{pdf});
  EXPECT_EQ(op.texts().at(1), QStringLiteral("Deseja enviar esta NF por e-mail?"));
  EXPECT_EQ(window->lblUltimoEnvio->text(), SendOutcome(1001));
  EXPECT_TRUE(op.ScriptDone());
}

TEST_F(SendingWindow, WithoutAPdfViewerSimToOpenThePdfSaysSo) {
  ASSERT_NO_FATAL_FAILURE(Homologacao());
  // With no viewer, Yes to the PDF offer is answered by a Warning as the second box, naming where
  // the file is.
  viewerInstalled = false;
  Select(session::List::Saidas, 1001);
  op.Yes().No();
  window->Lists->btnGerarEnviarNFe->click();
  const QString pdf = Pdf(ReturnRecords(1001).back().text("NFSR_CHAVEACESSO") + "-nfe.pdf");
  ASSERT_GE(op.shown().size(), 2u) << Told();
  EXPECT_EQ(op.shown()[1].kind, ScriptedOperator::Kind::Warning);
  EXPECT_EQ(op.shown()[1].text, QStringLiteral("Não há programa instalado para abrir arquivos PDF: o arquivo não foi "
                                               "aberto.\nEle está em:\n") +
                                    pdf);

  // "IMPRIMIR" offers the PDF the same way and says so too.
  Select(session::List::NFs, ReturnRecords(1001).back().integer("NFSR_ID"));
  op.Yes();
  // The reprint's Yes goes to the same PDF offer, which ends in the same Warning.
  window->Lists->btn_Reimprimir->click();
  EXPECT_EQ(op.shown().back().kind, ScriptedOperator::Kind::Warning) << Told();
  EXPECT_TRUE(op.texts().back().startsWith(QStringLiteral("Não há programa instalado para abrir arquivos PDF")));
  EXPECT_TRUE(op.ScriptDone());
}

TEST_F(SendingWindow, AfterALetterACancellationAndAVoidingTheFirstBoxSaysTheirOutcome) {
  ASSERT_NO_FATAL_FAILURE(Homologacao());
  window->Session().Danfe.PrintToPdf = true;
  lists::DocumentLists& l = *window->Lists;
  Select(session::List::Saidas, 1001);
  op.No();
  l.btnGerarEnviarNFe->click();
  const erp::Row note = ReturnRecords(1001).front();
  // The round trip through toLongLong drops any leading zeros from the stored number, so "000123"
  // becomes "123", as the outcome text writes it.
  const QString number = QString::number(QString::fromStdString(note.text("NFSR_NF_NUMERO")).toLongLong());
  // Returns an empty text when the box is missing, so the checks below fail through startsWith
  // instead of indexing past the end.
  const auto firstAfter = [&](std::size_t from) {
    return from < op.shown().size() ? op.shown()[from].text : QString();
  };

  // The letter: the prompt, then the outcome with the event's PDF, then the e-mail offer.
  Select(session::List::NFs, note.integer("NFSR_ID"));
  // The + 1 skips the letter's text prompt, which comes before the outcome box.
  std::size_t from = op.shown().size() + 1;
  op.Answer(QStringLiteral("Endereco de entrega: Rua das Flores, 10")).No();
  l.btnCartaCorrecao->click();
  erp::Row record = ReturnRecords(1001).front();
  EXPECT_TRUE(firstAfter(from).startsWith(QStringLiteral("Carta de correção da NF-e nº ") + number +
                                          QStringLiteral(": 135 - ")))
      << Told();
  EXPECT_TRUE(firstAfter(from).contains(QStringLiteral(" - protocolo ") +
                                        QString::fromStdString(record.text("NFSR_CORR_PROTOCOLO")) +
                                        QStringLiteral("\n\nO evento foi salvo em PDF:\n")))
      << Told();

  // The cancellation.
  Select(session::List::NFs, note.integer("NFSR_ID"));
  from = op.shown().size() + 1;
  op.Answer(QStringLiteral("Cliente desistiu da compra")).No();
  l.btnCancXML->click();
  record = ReturnRecords(1001).front();
  EXPECT_TRUE(
      firstAfter(from).startsWith(QStringLiteral("Cancelamento da NF-e nº ") + number + QStringLiteral(": 135 - ")))
      << Told();
  EXPECT_TRUE(firstAfter(from).contains(QStringLiteral(" - protocolo ") +
                                        QString::fromStdString(record.text("NFSR_CANCELA_PROTOCOLO"))))
      << Told();

  // The voiding of a generated note's number.
  Select(session::List::Saidas, 1002);
  l.btnGerarXML->setEnabled(true);
  // Generates the XML without sending, which gives a note number to void.
  l.btnGerarXML->click();
  const erp::Row generated = ReturnRecords(1002).front();
  Select(session::List::XmlSaidas, generated.integer("NFSR_ID"));
  // The voiding dialog is modal and is not answered through op. This timer fires inside its event
  // loop and presses confirm, and qobject_cast leaves any other modal widget alone.
  QTimer::singleShot(0, [] {
    if (auto* dialog = qobject_cast<F_NFeInutilizacao*>(QApplication::activeModalWidget())) dialog->btnConfInutClick();
  });
  // No + 1 here, because the voiding prompt was the dialog and not a box from op.
  from = op.shown().size();
  l.btnInutilizarNum->click();
  const QString voided = QString::number(QString::fromStdString(generated.text("NFSR_NF_NUMERO")).toLongLong());
  EXPECT_TRUE(firstAfter(from).startsWith(QStringLiteral("Inutilização dos números ") + voided + QStringLiteral(" a ") +
                                          voided + QStringLiteral(": 102 - ")))
      << Told();
  EXPECT_TRUE(firstAfter(from).contains(QStringLiteral("\n\nO comprovante da inutilização foi salvo em PDF:\n")))
      << Told();
  EXPECT_TRUE(op.ScriptDone());
}

TEST_F(SendingWindow, TheEmailAccountIsEditedOnConfiguracoesAndKeptInTheErpNotInTheFile) {
  SettingsPage& page = *window->Settings;
  // On the visible page, beside the message.
  EXPECT_EQ(page.gbContaEmail->parentWidget()->parentWidget(), static_cast<QWidget*>(&page));
  EXPECT_EQ(page.edtSmtpHost->parentWidget(), static_cast<QWidget*>(page.gbContaEmail));
  EXPECT_EQ(page.edtSmtpHost->text(), QStringLiteral("smtp.pravex.com.br"));
  EXPECT_EQ(page.edtSmtpPass->echoMode(), QLineEdit::Password);
  EXPECT_EQ(page.edtSmtpPass->text(), QStringLiteral("emailsecret"));

  page.edtSmtpHost->setText(QStringLiteral("smtp.loja.com.br"));
  page.edtSmtpPort->setText(QStringLiteral("587"));
  page.edtSmtpUser->setText(QStringLiteral("notas@loja.com.br"));
  page.edtSmtpPass->setText(QStringLiteral("nova-senha-smtp"));
  page.cbEmailSSL->setChecked(false);
  page.cbEmailTLS->setChecked(true);
  page.btnSalvarConfig->click();
  // The save must reach the ERP configuration row, with SSL and TLS stored as "F" and "T".
  const erp::Row conf = dmNFe->Conf().front();
  EXPECT_EQ(conf.text("HOST_EMAIL"), "smtp.loja.com.br") << Told();
  EXPECT_EQ(conf.text("PORTA_EMAIL"), "587");
  EXPECT_EQ(conf.text("USUARIO_EMAIL"), "notas@loja.com.br");
  EXPECT_EQ(conf.text("SENHA_EMAIL"), "nova-senha-smtp");
  EXPECT_EQ(conf.text("SSL_EMAIL"), "F");
  EXPECT_EQ(conf.text("TLS_EMAIL"), "T");
  QFile file(SettingsFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The settings file is read raw: the new password must not appear in it.
  EXPECT_FALSE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("nova-senha-smtp")));
  EXPECT_EQ(window->Session().Settings().EmailTLS, true);

  // The next start shows and uses the account saved.
  OpenWindow(op);
  EXPECT_EQ(window->Settings->edtSmtpHost->text(), QStringLiteral("smtp.loja.com.br"));
  EXPECT_EQ(window->Settings->edtSmtpPass->text(), QStringLiteral("nova-senha-smtp"));
  EXPECT_TRUE(window->Settings->cbEmailTLS->isChecked());
  EXPECT_EQ(window->Session().Settings().EmailPort, QStringLiteral("587"));
}

TEST(QuestionBoxes, AreTitledInPortuguese) {
  // Each standard caption must come out in Portuguese.
  EXPECT_EQ(DialogText(StandardText::ConfirmationCaption), QStringLiteral("Confirmação"));
  EXPECT_EQ(DialogText(StandardText::WarningCaption), QStringLiteral("Atenção"));
  EXPECT_EQ(DialogText(StandardText::ErrorCaption), QStringLiteral("Erro"));
}

} // namespace
} // namespace pravex::shell::test
