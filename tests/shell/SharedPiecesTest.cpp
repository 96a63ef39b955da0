// The shared pieces of the main window: dialog texts, the wait overlay, the access-code prompt,
// the answer views and the default printer.
#include "operator/PlainFailure.h"
#include "operator/WaitOverlayGuard.h"
#include "shell/DefaultPrinter.h"
#include "shell/DialogTexts.h"
#include "shell/F_Loading.h"
#include "shell/F_Senha.h"
#include "shell/MemoInputDialog.h"
#include "shell/QtOperator.h"
#include "shell/ResponsePanes.h"
#include "shell/WaitOverlay.h"
#include "support/ScriptedOperator.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace pravex::shell {
namespace {

// The box of several lines counts what was typed against its limit and confirms only a text that
// fits, keeping a longer one whole for the operator to shorten; Enter starts a new line.
TEST(MemoInputDialog, CountsAgainstTheLimitAndConfirmsOnlyATextThatFits) {
  // The starting text counts as 8 characters against a limit of 10, so the counter counts
  // characters and not UTF-8 bytes: "ç" and "ã" take two bytes each, which would make 10.
  MemoInputDialog box(nullptr, QStringLiteral("WebServices Eventos: Carta de Correção"), QString(),
                      QStringLiteral("Correção"), 10);
  EXPECT_EQ(box.windowTitle(), QStringLiteral("WebServices Eventos: Carta de Correção"));
  EXPECT_EQ(box.Counter()->text(), QStringLiteral("8 de 10 caracteres"));
  EXPECT_TRUE(box.OkButton()->isEnabled());

  // The cursor goes to the end first so that the new line and "ab" land after the existing text,
  // which the expected "Correção\nab" relies on.
  box.Memo()->moveCursor(QTextCursor::End);
  // Return adds a line break in the memo instead of accepting the dialog, and the break counts as
  // one character: 8 + 1 + 2 = 11, one over the limit.
  QTest::keyClick(box.Memo(), Qt::Key_Return);
  QTest::keyClicks(box.Memo(), QStringLiteral("ab"));
  EXPECT_EQ(box.Text(), QStringLiteral("Correção\nab"));
  // Only the start is compared, since the counter may say more once the text is too long; the
  // stream prints the whole counter when the check fails.
  EXPECT_TRUE(box.Counter()->text().startsWith(QStringLiteral("11 de 10 caracteres")))
      << box.Counter()->text().toStdString();
  // Over the limit, OK is off but the text is kept whole, so the operator can shorten it.
  EXPECT_FALSE(box.OkButton()->isEnabled());

  // Backspace removes the "b", leaving exactly 10 of 10; a text at the limit still fits, so OK
  // comes back.
  QTest::keyClick(box.Memo(), Qt::Key_Backspace);
  EXPECT_EQ(box.Counter()->text(), QStringLiteral("10 de 10 caracteres"));
  EXPECT_TRUE(box.OkButton()->isEnabled());

  // A limit of 0 means no limit: 2000 characters still confirm.
  MemoInputDialog unlimited(nullptr, QStringLiteral("t"), QString(), QString(2000, QLatin1Char('a')), 0);
  EXPECT_TRUE(unlimited.OkButton()->isEnabled());
  // isVisibleTo is used because the dialog is never shown, so isVisible would be false for every
  // child anyway.
  EXPECT_FALSE(unlimited.Counter()->isVisibleTo(&unlimited));
}

TEST(DialogTexts, StandardButtonsAndCaptionsArePortuguese) {
  // Each test installs the Portuguese texts itself, before the box builds its buttons, so it does
  // not depend on another test having run first.
  Traducao::ChangeValues();
  QMessageBox box(QMessageBox::Question, DialogText(StandardText::ConfirmationCaption), QStringLiteral("?"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Abort |
                      QMessageBox::Retry | QMessageBox::Ignore | QMessageBox::Help);
  // The ampersand marks the keyboard accelerator; the Cancel text in the table has none.
  EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Sim"));
  EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("&Não"));
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancelar"));
  EXPECT_EQ(box.button(QMessageBox::Abort)->text(), QStringLiteral("&Abortar"));
  EXPECT_EQ(box.button(QMessageBox::Retry)->text(), QStringLiteral("&Repetir"));
  EXPECT_EQ(box.button(QMessageBox::Ignore)->text(), QStringLiteral("&Ignorar"));
  EXPECT_EQ(box.button(QMessageBox::Help)->text(), QStringLiteral("&Ajuda"));
  EXPECT_EQ(DialogText(StandardText::WarningCaption), QStringLiteral("Atenção"));
  EXPECT_EQ(DialogText(StandardText::ErrorCaption), QStringLiteral("Erro"));
  EXPECT_EQ(DialogText(StandardText::NoToAll), QStringLiteral("N&ao para Tudo"));
}

TEST(DialogTexts, QtsOwnDialogsSpeakPortuguese) {
  Traducao::ChangeValues();
  QFileDialog dialog(nullptr, QStringLiteral("Selecione o arquivo XML da NF-e"));
  // The non-native dialog is forced so that its labels and button box exist as Qt child widgets
  // that findChild can reach.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  const auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
  const auto* fileName = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
  const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  // The test stops here rather than dereference a null pointer when an object name is not found.
  ASSERT_TRUE(lookIn && fileName && buttons);
  EXPECT_EQ(lookIn->text(), QStringLiteral("Procurar em:"));
  EXPECT_EQ(fileName->text(), QStringLiteral("&Nome do arquivo:"));
  EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text(), QStringLiteral("&Abrir"));
  EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));  // the program's table
}

TEST(PlainFailure, KnownTechnicalTextsGetThePlainPortugueseFirst) {
  struct Case {
    const char* technical;
    const char* plain;  // nullptr: the text stays as it came
  };
  const Case cases[] = {
      {"I/O error during \"lock\" operation for file \"/srv/pravex/DB/PRAVEX.FDB\"\nDatabase already opened with "
       "engine instance, incompatible with current",
       "O banco de dados já está aberto por outra cópia do programa nesta pasta."},
      {"Falha abrindo Conexão HTTP. Couldn't connect to server",
       "Não foi possível conectar ao servidor. Verifique a conexão com a internet e o proxy."},
      {"Falha abrindo Conexão HTTP. Could not resolve host: nfe.sefaz.ba.gov.br",
       "O endereço do servidor não foi encontrado. Verifique a conexão com a internet."},
      {"lock time-out on wait transaction\ndeadlock",
       "O registro está em uso por outra estação ou cópia do programa. Tente de novo em instantes."},
      {"Rejeição: Duplicidade de NF-e", nullptr},
  };
  // Each technical text goes through WithPlainFailure. A text with a known plain sentence must
  // come back with that sentence in front, and any other text must come back unchanged.
  for (const Case& c : cases) {
    const QString technical = QString::fromUtf8(c.technical);
    const QString shown = WithPlainFailure(technical);
    if (!c.plain) {
      EXPECT_EQ(shown, technical);
      continue;
    }
    // The plain sentence comes first, then an empty line, then the technical text exactly as it
    // came, so no detail is lost.
    EXPECT_EQ(shown, QString::fromUtf8(c.plain) + QStringLiteral("\n\n") + technical) << c.technical;
    // Applied to its own output it gives the same text back, so a message passed on through two
    // layers does not repeat the sentence.
    EXPECT_EQ(WithPlainFailure(shown), shown) << "said once";
  }
}

TEST(WaitOverlay, TheWordAguardeGainsDotsAndStartsOver) {
  // NextText cycles through four states: the bare word, then one, two and three dots, then the
  // bare word again.
  EXPECT_EQ(F_Loading::NextText(QStringLiteral("Aguarde")), QStringLiteral("Aguarde ."));
  EXPECT_EQ(F_Loading::NextText(QStringLiteral("Aguarde .")), QStringLiteral("Aguarde . ."));
  EXPECT_EQ(F_Loading::NextText(QStringLiteral("Aguarde . .")), QStringLiteral("Aguarde . . ."));
  EXPECT_EQ(F_Loading::NextText(QStringLiteral("Aguarde . . .")), QStringLiteral("Aguarde"));
  // A text outside the cycle becomes the three-dot form, whose next step is the bare word, so the
  // cycle starts over on the following tick.
  EXPECT_EQ(F_Loading::NextText(QStringLiteral("outro")), QStringLiteral("Aguarde . . ."));
}

TEST(WaitOverlay, OnlyOneOfEachAndClosingTwiceDoesNothing) {
  QWidget owner;
  WaitOverlay wait(&owner);
  // The first call creates the sheet and the loading label as children of the owner.
  wait.MyFormAguarde();
  QWidget* sheet = wait.overlay();
  F_Loading* loading = wait.loading();
  ASSERT_NE(sheet, nullptr);
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->text(), QStringLiteral("Aguarde"));
  EXPECT_FALSE(sheet->isEnabled());
  EXPECT_EQ(sheet->size(), QSize(759, 659));
  // A second call while the overlay is open reuses both widgets: the same pointers and a single
  // F_Loading under the owner.
  wait.MyFormAguarde();
  EXPECT_EQ(wait.overlay(), sheet);
  EXPECT_EQ(wait.loading(), loading);
  EXPECT_EQ(owner.findChildren<F_Loading*>().size(), 1);
  // After closing, no F_Loading is found under the owner right away, without the event loop
  // running.
  wait.CloseWaitOverlay();
  EXPECT_FALSE(wait.isShown());
  EXPECT_EQ(owner.findChildren<F_Loading*>().size(), 0);
  // Closing an overlay that is already closed must do nothing.
  wait.CloseWaitOverlay();
  EXPECT_FALSE(wait.isShown());
}

TEST(AccessCodePrompt, OkOnAnEmptyCodeAsksForOneAndStaysOpen) {
  ScriptedOperator op;
  // The prompt reports through the operator it is given, so the scripted one records the warning
  // instead of showing a box.
  F_Senha dialog(nullptr, op);
  dialog.show();
  // OK with an empty field gives the warning and leaves the dialog open for another try.
  QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  EXPECT_EQ(op.texts(), QStringList{QStringLiteral("Digite uma senha !")});
  EXPECT_TRUE(dialog.isVisible());
  dialog.edit()->setText(QStringLiteral("tolvan"));
  QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.typed(), QStringLiteral("tolvan"));
  // The typed code is masked.
  EXPECT_EQ(dialog.edit()->echoMode(), QLineEdit::Password);
}

TEST(AccessCodePrompt, EnterConfirmsEvenWhenEmptyAndEscCancels) {
  ScriptedOperator op;
  {
    F_Senha dialog(nullptr, op);
    dialog.show();
    // Enter in the field accepts even with nothing typed. The empty-code check runs only when the
    // OK button is clicked.
    QTest::keyClick(dialog.edit(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.typed(), QString());
  }
  {
    F_Senha dialog(nullptr, op);
    dialog.show();
    // Esc rejects the dialog.
    QTest::keyClick(dialog.edit(), Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
  }
  // Neither key led to any message through the operator.
  EXPECT_TRUE(op.texts().isEmpty());
}

TEST(ResponsePanes, TheTreeShowsTheAnswerWithoutSignatures) {
  ResponsePanes panes;
  // The answer holds a comment, a Signature at the top level and another nested inside protNFe.
  panes.ShowXmlInTree(QStringLiteral(
      "<retConsSitNFe versao=\"4.00\"><cStat>100</cStat><!--ok--><xMotivo>Autorizado</xMotivo>"
      "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignatureValue>abc</SignatureValue></Signature>"
      "<protNFe><Signature><X/></Signature><nProt>123</nProt></protNFe></retConsSitNFe>"));
  QTreeWidget* tree = panes.TreeViewRetornoConsulta;
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  QTreeWidgetItem* root = tree->topLevelItem(0);
  EXPECT_EQ(root->text(0), QStringLiteral("retConsSitNFe"));
  // Four children: cStat, the comment, xMotivo and protNFe. The top-level Signature is left out.
  ASSERT_EQ(root->childCount(), 4);
  EXPECT_EQ(root->child(0)->text(0), QStringLiteral("cStat"));
  // Text and comment nodes appear as items whose text starts with a space, as in " 100" and " ok",
  // unlike element names.
  EXPECT_EQ(root->child(0)->child(0)->text(0), QStringLiteral(" 100"));
  EXPECT_EQ(root->child(1)->text(0), QStringLiteral(" ok"));
  EXPECT_EQ(root->child(3)->text(0), QStringLiteral("protNFe"));
  // Inside protNFe the nested Signature is dropped as well, leaving only nProt.
  EXPECT_EQ(root->child(3)->childCount(), 1);
  EXPECT_EQ(root->child(3)->child(0)->text(0), QStringLiteral("nProt"));
}

TEST(ResponsePanes, AnAnswerThatDoesNotParseRaises) {
  ResponsePanes panes;
  // The closing tag does not match, so ShowXmlInTree throws instead of showing a partial tree.
  EXPECT_THROW(panes.ShowXmlInTree(QStringLiteral("<a><b></a>")), std::exception);
}

TEST(ResponsePanes, TheBrowserPageShowsAUtf8DocumentWrittenToTempXml) {
  QTemporaryDir dir;
  XmlResponseView view;
  // The document declares ISO-8859-1, but the page is fed a UTF-8 file, so the declaration has to
  // match those bytes.
  view.ShowXmlInBrowser(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a><b>São</b></a>"), dir.path());
  QFile file(dir.path() + QStringLiteral("/temp.xml"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString written = QString::fromUtf8(file.readAll());
  // The file keeps the document as given, not indented; only the encoding in the declaration
  // changes.
  EXPECT_EQ(written, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a><b>São</b></a>"));
  EXPECT_TRUE(view.shownText().contains(QStringLiteral("  <b>São</b>")));  // indented for reading
  // A declaration that already names utf-8, here in lower case, is left as it is.
  EXPECT_EQ(XmlResponseView::AsUtf8Document(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><x/>")),
            QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><x/>"));
  // A document with no declaration gets a UTF-8 one put in front.
  EXPECT_EQ(XmlResponseView::AsUtf8Document(QStringLiteral("<x/>")),
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><x/>"));
}

TEST(DefaultPrinter, NoPrinterGivesTheNotice) {
  // An empty printer list gives the notice instead of a name.
  EXPECT_EQ(DefaultPrinterName({}, {}), QStringLiteral("Não há impressora instalada!"));
  // With both printers installed, the given default is returned.
  EXPECT_EQ(DefaultPrinterName({QStringLiteral("HP"), QStringLiteral("Epson")}, QStringLiteral("Epson")),
            QStringLiteral("Epson"));
}

TEST(OperatorSeam, FileFiltersBecomeQtFilters) {
  // Each "description|pattern" pair becomes one Qt entry, joined with ";;". A description that
  // already shows its pattern in parentheses is kept without a second copy.
  EXPECT_EQ(QtOperator::QtFilter(QStringLiteral("Arquivos PFX (*.pfx)|*.pfx|Todos os Arquivos (*.*)|*.*")),
            QStringLiteral("Arquivos PFX (*.pfx);;Todos os Arquivos (*.*)"));
  // A description without patterns gets them added in parentheses, with the ";" between patterns
  // turned into a space.
  EXPECT_EQ(QtOperator::QtFilter(QStringLiteral("XML|*.xml;*.XML")), QStringLiteral("XML (*.xml *.XML)"));
}

TEST(OperatorSeam, TheScriptedOperatorAnswersInOrderAndRecords) {
  ScriptedOperator op;
  // The answers are queued in order: Yes, then "motivo", then Cancel. Each prompting call takes
  // the next one, and ShowMessage takes none.
  op.Yes().Answer(QStringLiteral("motivo")).Cancel();
  op.ShowMessage(QStringLiteral("a"));
  EXPECT_TRUE(op.Confirm(QStringLiteral("b?")));
  EXPECT_EQ(op.InputQuery(QStringLiteral("T"), QStringLiteral("c:"), {}), QStringLiteral("motivo"));
  // The queued Cancel makes the file chooser return no file.
  EXPECT_EQ(op.OpenFile({QStringLiteral("Selecione"), QStringLiteral("/tmp"), QStringLiteral("*.xml"), {}}), std::nullopt);
  // Every call is recorded, the plain message and the file filter included.
  EXPECT_EQ(op.texts(), (QStringList{"a", "b?", "c:", "*.xml"}));
  EXPECT_TRUE(op.ScriptDone());
  // Once the script is used up, a question nobody planned for throws, so an unexpected prompt
  // fails the test.
  EXPECT_THROW(op.Confirm(QStringLiteral("unexpected")), std::logic_error);
  {
    // The guard opens the wait overlay on the operator and closes it when it leaves scope; the
    // count shows it opened once.
    WaitOverlayGuard guard(op);
    EXPECT_TRUE(op.waitOverlayOpen());
  }
  EXPECT_FALSE(op.waitOverlayOpen());
  EXPECT_EQ(op.waitOverlaysShown(), 1);
}

} // namespace
} // namespace pravex::shell
