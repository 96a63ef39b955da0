// The window as an operator meets it at 1366×768: the environment band and the start-up notice,
// pages that stay readable with the response panes open, Esc that spares popups and the search,
// the grids' widths and sort arrow, and the engine's log lines in "Log".
#include "ShellTestHome.h"

#include "erp/lists/ListSql.h"
#include "shell/ResponsePanes.h"
#include "shell/SettingsPage.h"
#include "shell/lists/DocumentLists.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace pravex::shell::test {
namespace {

const QString kSavedHomologacao = QStringLiteral("[WebService]\nAmbiente=1\n");
const QString kNotKept = QStringLiteral(
    "O ambiente salvo nas configurações é Homologação, mas ele só vale com o código de acesso informado a cada "
    "início do programa: as notas serão enviadas em PRODUÇÃO.\n\nPara emitir em Homologação, escolha-a em "
    "\"Configurações\" e informe o código de acesso.");

class OperatorDesk : public ::testing::Test {
protected:
  void SetUp() override {
    if (DemoHome().isEmpty()) GTEST_SKIP() << "the demo ERP database could not be made";
  }
  // The window at the size it has on a 1366×768 desktop, shown.
  static void ShowAt1366x768(F_PravexNFe& w) {
    w.setFixedSize(1360, 700);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  }
};

std::function<std::optional<QString>()> Code(std::optional<QString> code) {
  return [code] { return code; };
}

TEST_F(OperatorDesk, TheBandShowsTheEnvironmentAndTheStartTellsWhenHomologationWasNotKept) {
  struct Case {
    const char* name;
    QString settings;
    std::function<std::optional<QString>()> startCode;
    QString band;
    bool notice;
  };
  const Case cases[] = {
      {"production saved", {}, {}, QStringLiteral("PRODUÇÃO"), false},
      {"homologation saved, no code", kSavedHomologacao, {}, QStringLiteral("PRODUÇÃO"), true},
      {"homologation saved, code given", kSavedHomologacao, Code(QStringLiteral("tolvan")),
       QStringLiteral("HOMOLOGAÇÃO"), false},
      {"--homologacao, variable unset", {}, Code(std::nullopt), QStringLiteral("PRODUÇÃO"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowFixture f(c.settings, c.startCode);
    F_PravexNFe& w = *f.window;
    EXPECT_EQ(w.lblAmbiente->text(), c.band);
    EXPECT_EQ(w.Settings->RGTipoAmb->itemIndex(), c.band == QStringLiteral("HOMOLOGAÇÃO") ? 1 : 0);
    EXPECT_EQ(f.op.texts(), c.notice ? QStringList{kNotKept} : QStringList{});
  }

  // The band follows the operator's choice, through the access code.
  WindowFixture f;
  F_PravexNFe& w = *f.window;
  const QString productionStyle = w.lblAmbiente->styleSheet();
  f.nextAccessCode = QStringLiteral("QUENTARIS");
  w.Settings->RGTipoAmb->setItemIndex(1);
  EXPECT_EQ(w.lblAmbiente->text(), QStringLiteral("HOMOLOGAÇÃO"));
  EXPECT_NE(w.lblAmbiente->styleSheet(), productionStyle);
  EXPECT_EQ(w.Session().Engine().Configuracoes().WebServices().Ambiente, taHomologacao);
  f.op.Yes(); // the switch to production is confirmed
  w.Settings->RGTipoAmb->setItemIndex(0);
  EXPECT_EQ(w.lblAmbiente->text(), QStringLiteral("PRODUÇÃO"));
  EXPECT_EQ(w.lblAmbiente->styleSheet(), productionStyle);
}

// Every visible child of a container is at least as large as it asks, lies inside it, and none
// covers another.
void ExpectReadable(const QWidget* container) {
  QList<const QWidget*> shown;
  for (const QObject* child : container->children()) {
    const auto* widget = qobject_cast<const QWidget*>(child);
    if (!widget || widget->isWindow() || !widget->isVisible()) continue;
    shown << widget;
    EXPECT_TRUE(container->rect().contains(widget->geometry()))
        << widget->metaObject()->className() << " '" << widget->objectName().toStdString() << "' cut by "
        << container->objectName().toStdString();
    const QSize least = widget->minimumSizeHint();
    if (least.isValid() && !qobject_cast<const QAbstractScrollArea*>(widget)) {
      EXPECT_GE(widget->width(), least.width()) << widget->metaObject()->className() << " "
                                                << widget->objectName().toStdString();
      EXPECT_GE(widget->height(), least.height()) << widget->metaObject()->className() << " "
                                                  << widget->objectName().toStdString();
    }
    if (!qobject_cast<const QAbstractScrollArea*>(widget) && !qobject_cast<const QComboBox*>(widget))
      ExpectReadable(widget);
  }
  for (int i = 0; i < shown.size(); ++i)
    for (int j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
          << shown[i]->metaObject()->className() << " '" << shown[i]->objectName().toStdString() << "' over "
          << shown[j]->metaObject()->className() << " '" << shown[j]->objectName().toStdString() << "' in "
          << container->objectName().toStdString();
}

TEST_F(OperatorDesk, PagesStayReadableAt1366x768WithTheResponsePanesOpenAndDraggedHigh) {
  WindowFixture f;
  F_PravexNFe& w = *f.window;
  ShowAt1366x768(w);
  w.ToggleRespostas();
  ASSERT_TRUE(w.PageControl2->isVisible());
  // The operator drags the panes' handle as far up as it goes.
  w.splRespostas->setSizes({0, 10000});
  w.BringToFront(session::pgConfiguracoes);
  QApplication::processEvents();

  EXPECT_GE(w.Settings->height(), w.Settings->minimumSizeHint().height());
  ExpectReadable(w.Settings);
  for (RadioGroup* group : {w.Settings->rgTipoDanfe, w.Settings->RGTipoAmb, w.Settings->RGTipoEmis,
                            w.Settings->rgSincrono}) {
    EXPECT_TRUE(group->rect().contains(group->item(0)->geometry())) << group->objectName().toStdString();
    EXPECT_TRUE(group->rect().contains(group->item(1)->geometry())) << group->objectName().toStdString();
  }

  // Each page, the lists with their last row and scroll bar, lies inside the window above the panes.
  const QRect window = w.rect();
  const QRect panes(w.PageControl2->mapTo(&w, QPoint(0, 0)), w.PageControl2->size());
  for (session::Page page : {session::pgConfiguracoes, session::pgSaidas, session::pgNFs}) {
    w.BringToFront(page);
    QApplication::processEvents();
    const QWidget* shown = w.PageControl3->currentWidget();
    const QRect inWindow(shown->mapTo(&w, QPoint(0, 0)), shown->size());
    EXPECT_TRUE(window.contains(inWindow)) << page;
    EXPECT_FALSE(inWindow.intersects(panes)) << page;
    EXPECT_GE(shown->height(), 200) << page;
    if (page != session::pgConfiguracoes) ExpectReadable(shown);  // the settings scroll instead
  }
}

TEST_F(OperatorDesk, EscClosesTheDropDownOrTheSearchBeforeTheWindow) {
  WindowFixture f;
  F_PravexNFe& w = *f.window;
  lists::DocumentLists& l = *w.Lists;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

  // A drop-down list open: Esc closes the list.
  l.cmbStatusPedido->showPopup();
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr);
  QTest::keyClick(popup, Qt::Key_Escape);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_TRUE(w.isVisible());

  // A search under way: Esc clears it and the list shows all its notes again.
  w.BringToFront(session::pgNFs);
  l.DBGrid_NFs->setFocus();
  l.ChooseSearchColumn(l.DBGrid_NFs, QStringLiteral("CLIENTE"));
  l.SearchKey(l.DBGrid_NFs, Qt::Key_Z, QStringLiteral("z"));
  ASSERT_FALSE(l.lbpesquisa->text().isEmpty());
  QTest::keyClick(l.DBGrid_NFs, Qt::Key_Escape);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(l.searchText(), QString());
  EXPECT_EQ(l.lbpesquisa->text(), QString());
  EXPECT_EQ(l.GRIDNFe.query().sql, erp::lists::IssuedBase(moNFe).sql);

  // Nothing else has it: Esc closes the window, once confirmed.
  f.op.Yes();
  QTest::keyClick(l.DBGrid_NFs, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
}

TEST_F(OperatorDesk, GridsShowTheWholeKeyAndTheSortArrowAndTheStatusHasNoBlankEntry) {
  WindowFixture f;
  F_PravexNFe& w = *f.window;
  lists::DocumentLists& l = *w.Lists;
  ShowAt1366x768(w);

  for (QComboBox* status : {l.cmbStatusPedido, l.cmbStatusEntradas}) {
    EXPECT_EQ(status->count(), 3);
    for (int i = 0; i < status->count(); ++i) EXPECT_FALSE(status->itemText(i).isEmpty());
  }

  // The current row is drawn bold: every column is as wide as its bold text, and the key of the
  // note is never cut.
  lists::ListGrid* grid = l.DBGrid_Notas;
  lists::ListDataset& orders = l.GRIDNotas;
  QStringList fields;
  for (const lists::GridColumn& column : orders.columns()) fields << column.field;
  std::vector<QVariant> row(static_cast<std::size_t>(fields.size()));
  const auto set = [&](const char* field, const QVariant& value) {
    row[static_cast<std::size_t>(fields.indexOf(QString::fromLatin1(field)))] = value;
  };
  set("NOTA", 1001);
  set("VALOR", QStringLiteral("336,5000"));
  set("CLIENTE", QStringLiteral("CONSTRUTORA ALFA E OMEGA EMPREENDIMENTOS LTDA"));
  set("NF_MSG", QStringLiteral("Pedido Vinculado"));
  set("CHAVE_NOTA", QStringLiteral("29261212345678000199550010000012341123456780"));
  orders.Load(fields, {row});
  grid->setCurrentIndex(orders.index(0, 1));
  QFont bold = grid->font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  for (const char* field : {"NOTA", "VALOR", "CLIENTE", "NF_MSG", "CHAVE_NOTA"}) {
    const int c = orders.columnOf(QString::fromLatin1(field));
    EXPECT_GE(grid->columnWidth(c), metrics.horizontalAdvance(orders.index(0, c).data().toString())) << field;
  }

  // Clicks on a title: an arrow up, then down; a new query shows none.
  QHeaderView* header = grid->horizontalHeader();
  const int cliente = grid->dataset()->columnOf(QStringLiteral("CLIENTE"));
  EXPECT_FALSE(header->isSortIndicatorShown());
  Q_EMIT header->sectionClicked(cliente);
  EXPECT_TRUE(header->isSortIndicatorShown());
  EXPECT_EQ(header->sortIndicatorSection(), cliente);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
  Q_EMIT header->sectionClicked(cliente);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
  l.btnAtualizarPEDClick();
  EXPECT_FALSE(header->isSortIndicatorShown());
}

TEST_F(OperatorDesk, TheLogPaneShowsTheEnginesLogLinesAndTheCertificateCaptionTheLinuxWay) {
  WindowFixture f;
  F_PravexNFe& w = *f.window;
  w.Session().Engine().FazerLog("Inicio NFeStatusServico");
  EXPECT_TRUE(w.PageControl2->memoLog->toPlainText().endsWith(QStringLiteral("Inicio NFeStatusServico")));

  const QString caption = w.Settings->lblCertificado->text();
  EXPECT_FALSE(caption.contains(QStringLiteral("Internet Explorer")));
  EXPECT_TRUE(caption.startsWith(QStringLiteral("Informe o número de série do certificado\n")));
  // the "..." button imports a PFX into an empty store: the caption sends the operator there first
  EXPECT_TRUE(caption.contains(QStringLiteral("escolha-o no botão \"...\"; com o repositório vazio, o botão\n"
                                              "oferece importar o arquivo .pfx")))
      << caption.toStdString();
  EXPECT_TRUE(caption.contains(QStringLiteral("pravexnfe-cli cert-importar")));
}

} // namespace
} // namespace pravex::shell::test
