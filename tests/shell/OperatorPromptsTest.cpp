// The operator's prompts, selection and keys in the main window: a refused answer never takes the
// operator's place, the buttons say which row to select, a sorted list keeps its selected row, a
// consultation the authority cannot answer is told rather than answered with a file dialog, and
// Esc asks before it ends the program.
#include "IssuingWindow.h"

#include "shell/QtOperator.h"
#include "shell/ResponsePanes.h"
#include "shell/WaitOverlay.h"
#include "shell/lists/DocumentLists.h"
#include "shell/lists/ListGrid.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <set>

namespace pravex::shell::test {
namespace {

using Kind = ScriptedOperator::Kind;

const QString kShortReason = QStringLiteral("A justificativa deve conter mais de 15 caracteres!");
const QString kReason = QStringLiteral("Cliente desistiu da compra");

class OperatorPrompts : public IssuingWindow {
protected:
  // Order 1001 sent and authorized, its note selected on "NF-e's de Saídas"; returns its record.
  std::optional<erp::Row> AuthorizedAndSelected() {
    Select(session::List::Saidas, 1001);
    op.No(); // the e-mail offer
    window->Lists->btnGerarEnviarNFe->click();
    const erp::Rows records = ReturnRecords(1001);
    if (records.empty() || records.front().text("NFSR_RECIBO_CODSTATUS") != "100") {
      ADD_FAILURE() << op.texts().join(QStringLiteral(" | ")).toStdString();
      return std::nullopt;
    }
    Select(session::List::NFs, records.front().integer("NFSR_ID"));
    op = OverlayAwareOperator();
    return records.front();
  }
  std::vector<ScriptedOperator::Shown> Shown(Kind kind) const {
    std::vector<ScriptedOperator::Shown> out;
    for (const ScriptedOperator::Shown& s : op.shown())
      if (s.kind == kind) out.push_back(s);
    return out;
  }
  std::vector<lists::ListGrid*> Grids() const {
    const lists::DocumentLists& l = *window->Lists;
    return {l.DBGrid_Notas, l.dbGrid_Entradas, l.DBGrid_XMLs, l.DBGrid_XMLs_Entradas, l.DBGrid_NFs,
            l.DbGrid_NfeEntradas};
  }
};

// "CANCELAR COM XML" with "curto": the refusal is a message of its own, the box comes back holding
// "curto", OK on it is refused again and Cancel sends nothing. The reason then typed is the one sent.
TEST_F(OperatorPrompts, ARefusedJustificationIsToldApartAndNeverSentInItsPlace) {
  const std::optional<erp::Row> record = AuthorizedAndSelected();
  ASSERT_TRUE(record);
  lists::DocumentLists& l = *window->Lists;

  op.Answer(QStringLiteral("curto")).Ok().Cancel();
  l.btnCancXML->click();
  const std::vector<ScriptedOperator::Shown> prompts = Shown(Kind::Input);
  ASSERT_EQ(prompts.size(), 3u) << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(prompts[0].value, QStringLiteral("Erro de digitação da NF-e."));
  EXPECT_EQ(prompts[1].value, QStringLiteral("curto"));
  EXPECT_EQ(prompts[2].value, QStringLiteral("curto"));
  for (const ScriptedOperator::Shown& prompt : prompts) EXPECT_EQ(prompt.text, QStringLiteral("Justificativa"));
  const std::vector<ScriptedOperator::Shown> messages = Shown(Kind::Message);
  ASSERT_EQ(messages.size(), 2u);
  for (const ScriptedOperator::Shown& message : messages) EXPECT_EQ(message.text, kShortReason);
  EXPECT_TRUE(op.ScriptDone());
  EXPECT_TRUE(ReturnRecords(1001).front().isNull("NFSR_CANCELA_CODSTATUS"));
  EXPECT_FALSE(dmNFe->EditarPedido(1001).empty());

  op = OverlayAwareOperator();
  Select(session::List::NFs, record->integer("NFSR_ID"));
  op.Answer(QStringLiteral("curto")).Answer(kReason).No();
  l.btnCancXML->click();
  const erp::Row cancelled = ReturnRecords(1001).front();
  EXPECT_EQ(cancelled.text("NFSR_CANCELA_CODSTATUS"), "135") << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(cancelled.text("NFSR_CANCELA_JUSTIF"), kReason.toStdString());
}

// "CANCELAR PELA CHAVE" on a selected note: the key is the note's, a wrong key is refused before
// any other prompt, and nothing is said to have left; the justification box starts empty.
TEST_F(OperatorPrompts, CancelarPelaChaveStartsFromTheSelectedNoteAndRefusesAWrongKeyAtOnce) {
  const std::optional<erp::Row> record = AuthorizedAndSelected();
  ASSERT_TRUE(record);
  const std::string key = record->text("NFSR_CHAVEACESSO");
  std::string wrong = key;
  wrong.back() = wrong.back() == '0' ? '1' : '0';

  op.Yes().Answer(QString::fromStdString(wrong)).Cancel();
  window->Lists->btnCancCHAVE->click();
  std::vector<ScriptedOperator::Shown> prompts = Shown(Kind::Input);
  ASSERT_EQ(prompts.size(), 2u) << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(prompts[0].text, QStringLiteral("Chave da NF-e"));
  EXPECT_EQ(prompts[0].value.toStdString(), key);
  EXPECT_EQ(prompts[1].text, QStringLiteral("Chave da NF-e"));
  EXPECT_EQ(prompts[1].value.toStdString(), wrong);
  EXPECT_EQ(Shown(Kind::Message).size(), 1u);
  for (const QString& text : op.texts()) EXPECT_FALSE(text.contains(QStringLiteral("SEFAZ"))) << text.toStdString();
  EXPECT_TRUE(ReturnRecords(1001).front().isNull("NFSR_CANCELA_CODSTATUS"));

  op = OverlayAwareOperator();
  Select(session::List::NFs, record->integer("NFSR_ID"));
  op.Yes().Ok().Ok().Ok().Ok().Answer(kReason).Ok().No();
  window->Lists->btnCancCHAVE->click();
  prompts = Shown(Kind::Input);
  ASSERT_EQ(prompts.size(), 6u) << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(prompts[4].text, QStringLiteral("Justificativa do Cancelamento"));
  EXPECT_EQ(prompts[4].value, QString());
  EXPECT_EQ(ReturnRecords(1001).front().text("NFSR_CANCELA_CODSTATUS"), "135");
  EXPECT_EQ(ReturnRecords(1001).front().text("NFSR_CANCELA_JUSTIF"), kReason.toStdString());
}

// With no row selected each button that acts on one says which row to select, and asks, sends
// and contacts nothing else.
TEST_F(OperatorPrompts, WithoutASelectedRowTheButtonsSayWhichRowToSelect) {
  lists::DocumentLists& l = *window->Lists;
  l.btnGerarXML->setEnabled(true);
  l.btnEnviarXML->setEnabled(true);
  const QString order = QStringLiteral("Selecione um pedido.");
  const QString note = QStringLiteral("Selecione uma nota.");
  struct Case {
    QPushButton* button;
    const char* name;
    QString told;
  };
  const Case cases[] = {
      {l.btnGerarEnviarNFe, "GERAR XML E ENVIAR", order},
      {l.btnGerarXML, "GERAR XML", order},
      {l.btnImpXML, "IMPORTAR TXT/XML", order},
      {l.Button14, "INUTILIZAR NUMERAÇÃO", order},
      {l.btnGerarEntrada, "GERAR XML (Entradas)", order},
      {l.btnGerarEnviarEntrada, "GERAR XML E ENVIAR (Entradas)", order},
      {l.btnImpXmlEntradas, "IMPORTAR TXT/XML (Entradas)", order},
      {l.btnEnviarXML, "ENVIAR XML", note},
      {l.btnCartaCorrecao, "CARTA DE CORREÇÃO", note},
      {l.btnCancXML, "CANCELAR COM XML", note},
      {l.btnCartaCorrecaoDev, "CARTA DE CORREÇÃO (Entradas)", note},
      {l.btnCancXMLDev, "CANCELAR COM XML (Entradas)", note},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (lists::ListGrid* grid : Grids()) grid->setCurrentIndex(QModelIndex());
    op = OverlayAwareOperator();
    // Any answer of the authority (the service status first) would replace it.
    window->PageControl2->MemoResp->setPlainText(QStringLiteral("nada enviado"));
    c.button->click();
    ASSERT_EQ(op.shown().size(), 1u) << op.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(op.shown().front().kind, Kind::Message);
    EXPECT_EQ(op.shown().front().text, c.told);
    EXPECT_EQ(window->PageControl2->MemoResp->toPlainText(), QStringLiteral("nada enviado"));
  }
  EXPECT_TRUE(ReturnRecords(1001).empty());
}

// Sorting a list by a title keeps the row the operator selected, wherever it moves; the button
// pressed next acts on it.
TEST_F(OperatorPrompts, SortingAListKeepsTheSelectedRow) {
  lists::ListGrid* grid = window->Lists->DBGrid_Notas;
  Select(session::List::Saidas, 1002);
  ASSERT_GT(grid->model()->rowCount(), 2);
  QHeaderView* titles = grid->horizontalHeader();
  const int value = grid->dataset()->columnOf(QStringLiteral("VALOR"));
  const int code = grid->dataset()->columnOf(QStringLiteral("CODIGO"));
  ASSERT_GE(value, 0);
  ASSERT_GE(code, 0);
  std::set<int> rows{grid->currentIndex().row()};
  for (int column : {value, value, code, code}) {
    Q_EMIT titles->sectionClicked(column);
    const std::optional<erp::lists::ListRow> selected = window->SelectedRow(session::List::Saidas);
    ASSERT_TRUE(selected.has_value()) << column;
    EXPECT_EQ(selected->Value(QStringLiteral("CODIGO")).toLongLong(), 1002) << column;
    rows.insert(grid->currentIndex().row());
  }
  EXPECT_GT(rows.size(), 1u) << "the sorts never moved the row: the test proves nothing";

  // "CONSULTAR XML" of "NF-e's de Saídas" after a sort consults the selected note, no file asked.
  const std::optional<erp::Row> record = AuthorizedAndSelected();
  ASSERT_TRUE(record);
  Q_EMIT window->Lists->DBGrid_NFs->horizontalHeader()->sectionClicked(0);
  Q_EMIT window->Lists->DBGrid_NFs->horizontalHeader()->sectionClicked(0);
  window->Lists->btnConsultarXML->click();
  EXPECT_TRUE(Shown(Kind::OpenFile).empty()) << op.texts().join(QStringLiteral(" | ")).toStdString();
  // The answer names the selected note's protocol.
  EXPECT_TRUE(op.texts().value(0).contains(
      QStringLiteral("Protocolo: ") + QString::fromStdString(record->text("NFSR_RECIBO_PROTOCOLO"))))
      << op.texts().value(0).toStdString();
}

// The authority down: "CONSULTAR XML" of a note whose file is there tells the failure; it does not
// ask for a file, which would hide the reason.
TEST_F(OperatorPrompts, ConsultarXmlWithTheAuthorityDownTellsTheFailureWithoutAFileDialog) {
  const std::optional<erp::Row> record = AuthorizedAndSelected();
  ASSERT_TRUE(record);
  sim.reset();
  window->Lists->btnConsultarXML->click();
  EXPECT_TRUE(Shown(Kind::OpenFile).empty()) << op.texts().join(QStringLiteral(" | ")).toStdString();
  ASSERT_FALSE(op.shown().empty());
  EXPECT_EQ(op.shown().back().kind, Kind::Error) << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_FALSE(op.waitOverlayOpen());
}

// Esc on the bare window asks first: No keeps the program open.
TEST_F(OperatorPrompts, EscOnTheMainWindowAsksBeforeClosing) {
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->Lists->DBGrid_Notas->setFocus();
  op.No();
  QTest::keyClick(window->Lists->DBGrid_Notas, Qt::Key_Escape);
  EXPECT_TRUE(window->isVisible());
  ASSERT_EQ(op.shown().size(), 1u);
  EXPECT_EQ(op.shown().front().kind, Kind::Confirm);
  EXPECT_EQ(op.shown().front().text, QStringLiteral("Deseja sair do programa?"));

  op.Yes();
  QTest::keyClick(window->Lists->DBGrid_Notas, Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(op.ScriptDone());
}

// The input box of the window shows the whole text it starts with: the 44 digits of a key.
TEST(OperatorInputBox, ShowsTheWholeValueItStartsWith) {
  QWidget parent;
  WaitOverlay wait(&parent);
  QtOperator op(&parent, wait);
  const QString key = QStringLiteral("29261212345678000195550010000001211059242150");
  int shownWidth = 0, textWidth = 0;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    auto* edit = dialog ? dialog->findChild<QLineEdit*>() : nullptr;
    if (!edit) return;
    shownWidth = edit->contentsRect().width();
    textWidth = edit->fontMetrics().horizontalAdvance(edit->text());
    static_cast<QDialog*>(dialog)->accept();
  });
  EXPECT_EQ(op.InputQuery(QStringLiteral("WebServices Eventos: Cancelamento"), QStringLiteral("Chave da NF-e"), key),
            key);
  EXPECT_GT(textWidth, 0);
  EXPECT_GE(shownWidth, textWidth);
}

} // namespace
} // namespace pravex::shell::test
