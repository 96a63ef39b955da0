// The operator's side of the contingency on a copy of the demo (issuer in BA, whose contingency
// authority is SVC-RS): the state found down by the status or by a send is told and its
// contingency offered with the reason prompt, the band names the form in effect beside the
// environment, and the state's status is watched in the background until the normal form returns.
#include "ShellTestHome.h"

#include "shell/ContingencyDesk.h"
#include "shell/SettingsPage.h"
#include "shell/lists/DocumentLists.h"
#include "shell/lists/ListColours.h"
#include "shell/lists/ListDataset.h"
#include "workflows/Contingency.h"
#include "workflows/EpecStatus.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace pravex::shell::test {
namespace {

const QString kReason = QStringLiteral("SEFAZ BA fora do ar desde as 14h");

// A scripted operator that can draw the window with the question it is asked over it.
class DeskOperator : public ScriptedOperator {
public:
  bool Confirm(const QString& text) override {
    if (shoot) shoot(text);
    return ScriptedOperator::Confirm(text);
  }
  std::function<void(const QString&)> shoot;
};

class ContingencyWindow : public ::testing::Test, public DemoCopyDesk {
protected:
  // `scenarios`: how the stand-in plays the state's authority.
  void Open(const std::vector<std::string>& scenarios = {}) {
    MakeHome("contingency");
    if (!scenarios.empty()) {
      sim = std::make_unique<pravex::test::SefazSim>(scenarios);
      sim->WriteTable(home.string());
    }
    OpenWindow(op);
    window->Session().Danfe.PrintToPdf = true;
    window->Settings->RGTipoAmb->setItemIndex(1);
    ASSERT_TRUE(window->Session().Logado());
  }
  void TearDown() override { CloseWindow(); }

  TpEmis Form() { return window->Session().Engine().Configuracoes().Geral().FormaEmissao; }
  bool BandShown() const { return window->lblContingencia->isVisibleTo(window.get()); }
  ContingencyDesk& Desk() { return *window->Contingencia; }
  std::string Told() const { return op.texts().join(QStringLiteral(" | ")).toStdString(); }
  // Lets the window finish the road it ran (the offer comes once it is idle).
  static void Idle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  long long LastNumber() { return dmNFe->NumNota().front().integer("CONF_NFE_NUMERO_FINAL"); }

  // The window at the operators' 1366x768, with `question` over it when one is given.
  void Shot(const char* name, const QString& question = {}) {
    QDir().mkpath(QStringLiteral("/work/shots/cont-window"));
    window->setFixedSize(1366, 768);
    QPixmap shot = window->grab();
    if (!question.isEmpty()) {
      QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmação"), question,
                      QMessageBox::Yes | QMessageBox::No);
      box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
      box.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
      box.show();
      QCoreApplication::processEvents();
      const QPixmap boxShot = box.grab();
      box.hide();
      QPainter painter(&shot);
      painter.drawPixmap((shot.width() - boxShot.width()) / 2, (shot.height() - boxShot.height()) / 2, boxShot);
    }
    shot.save(QStringLiteral("/work/shots/cont-window/") + QString::fromLatin1(name) + QStringLiteral(".png"));
  }

  DeskOperator op;
};

// The band, the watch and the form follow one another through " Forma de Emissão ".
TEST_F(ContingencyWindow, TheBandNamesTheFormBesideTheEnvironmentAndTheStateIsWatchedOnlyInContingency) {
  Open();
  struct Case {
    int item;
    QString band;
  };
  const Case cases[] = {
      {4, QStringLiteral("CONTINGÊNCIA SVC-RS")},
      {2, QStringLiteral("CONTINGÊNCIA EPEC")},
      {1, QStringLiteral("CONTINGÊNCIA FS-IA")},
      {3, QStringLiteral("CONTINGÊNCIA FS-DA")},
      {0, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.band.toStdString());
    if (c.item != 0) op.Answer(kReason);
    window->Settings->CBForEmis->setCurrentIndex(c.item);
    window->Configuracao->CBForEmisSelect(c.item);
    EXPECT_EQ(window->lblAmbiente->text(), QStringLiteral("HOMOLOGAÇÃO"));
    EXPECT_EQ(window->lblContingencia->text(), c.band);
    EXPECT_EQ(BandShown(), !c.band.isEmpty());
    EXPECT_EQ(window->lblContingencia->height(), window->lblAmbiente->height());
    EXPECT_EQ(Desk().Watch().isActive(), !c.band.isEmpty());
    if (c.item == 4) Shot("band-svc-rs");
  }
  EXPECT_TRUE(op.ScriptDone()) << Told();
}

// The status answers 109: the operator is told why and offered SVC-RS; a reason too short is
// refused in its own box and the prompt comes back; the band and the watch follow. While the
// state is still down the background check offers nothing and goes on.
TEST_F(ContingencyWindow, TheStatusFindingTheStateDownOffersItsSvcAndTheWatchWaitsForTheState) {
  Open({"status-109"});
  auto* status = window->findChild<QPushButton*>(QStringLiteral("btnStatusServ"));
  ASSERT_NE(status, nullptr);
  op.shoot = [this](const QString& question) {
    if (question.contains(QStringLiteral("SVC-RS"))) Shot("offer-svc-rs", question);
    op.shoot = nullptr;
  };
  op.Yes().Answer(QStringLiteral("fora do ar")).Answer(kReason);
  status->click();
  Idle();
  ASSERT_TRUE(op.ScriptDone()) << Told();
  const QStringList texts = op.texts();
  const int offer = static_cast<int>(texts.indexOf(QRegularExpression(
      QStringLiteral("A SEFAZ BA está fora do ar: 109 - .*"), QRegularExpression::DotMatchesEverythingOption)));
  ASSERT_GE(offer, 0) << Told();
  EXPECT_TRUE(texts.at(offer).contains(QStringLiteral("Deseja emitir em CONTINGÊNCIA SVC-RS?"))) << Told();
  EXPECT_EQ(texts.mid(offer).filter(QStringLiteral("mínimo 15 caracteres")).size(), 1) << Told();
  EXPECT_EQ(Form(), teSVCRS);
  EXPECT_EQ(window->Session().Settings().ContingencyReason, kReason);
  EXPECT_EQ(window->lblContingencia->text(), QStringLiteral("CONTINGÊNCIA SVC-RS"));
  EXPECT_EQ(window->Settings->CBForEmis->currentText(), QStringLiteral(" 5 - CONT. SVC-RS"));
  EXPECT_TRUE(Desk().Watch().isActive());
  Shot("band-after-offer");

  const qsizetype told = op.texts().size();
  Desk().Watch().setInterval(10);
  QTest::qWait(100);
  EXPECT_EQ(op.texts().size(), told) << Told();
  EXPECT_EQ(Form(), teSVCRS);
  EXPECT_TRUE(Desk().Watch().isActive());
}

// Each state is offered its own contingency authority, and the settings page shows the form taken.
TEST_F(ContingencyWindow, EachStateIsOfferedItsOwnSvc) {
  Open({"status-109"});
  struct Case {
    const char* uf;
    TpEmis form;
    QString item;
  };
  const Case cases[] = {
      {"BA", teSVCRS, QStringLiteral(" 5 - CONT. SVC-RS")},
      {"SP", teSVCAN, QStringLiteral(" 7 - CONT. SVC-AN")},
      {"AM", teSVCRS, QStringLiteral(" 5 - CONT. SVC-RS")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uf);
    window->Session().Engine().Configuracoes().WebServices().setUF(c.uf);
    window->Settings->CBForEmis->setCurrentIndex(0);
    window->Configuracao->CBForEmisSelect(0);
    op.Yes().Answer(kReason);
    window->findChild<QPushButton*>(QStringLiteral("btnStatusServ"))->click();
    Idle();
    ASSERT_TRUE(op.ScriptDone()) << Told();
    const QString name = c.item.section(QStringLiteral("CONT. "), 1);
    EXPECT_EQ(op.texts()
                  .filter(QStringLiteral("A SEFAZ ") + QString::fromLatin1(c.uf) + QStringLiteral(" está fora do ar"))
                  .size(),
              1)
        << Told();
    EXPECT_EQ(Form(), c.form);
    EXPECT_EQ(window->Settings->CBForEmis->currentText(), c.item);
    EXPECT_EQ(window->lblContingencia->text(), QStringLiteral("CONTINGÊNCIA ") + name);
  }
}

// EPEC in the window: the state found down, EPEC taken; GERAR XML E ENVIAR registers the note's
// EPEC and "Xml Saídas" shows it waiting in the band's colour. The program is closed; the state is
// back at the next start and the note is offered: at once, or, declined there, before the first
// send in the normal form. Either way it is authorized by the state.
TEST_F(ContingencyWindow, TheNotesIssuedInEpecAreOfferedAtStartOrBeforeTheFirstNormalSend) {
  for (const bool atStart : {true, false}) {
    SCOPED_TRACE(atStart ? "sent at start" : "sent before the first normal send");
    Open({"fora=BA"});
    op.No().Yes().Answer(kReason); // not SVC; EPEC
    window->findChild<QPushButton*>(QStringLiteral("btnStatusServ"))->click();
    Idle();
    ASSERT_EQ(Form(), teDPEC) << Told();
    EXPECT_EQ(window->lblContingencia->text(), QStringLiteral("CONTINGÊNCIA EPEC"));
    ASSERT_TRUE(Select(session::List::Saidas, 1001));
    window->Lists->btnGerarEnviarNFe->click();
    Idle();
    ASSERT_TRUE(op.ScriptDone()) << Told();
    const erp::Rows issued = ReturnRecords(1001);
    ASSERT_EQ(issued.size(), 1u) << Told();
    ASSERT_EQ(issued.front().text("NFSR_RECIBO_DESCSTATUS"), workflows::kEpecStatus) << Told();

    window->Refresh(session::List::XmlSaidas);
    const lists::ListDataset& xmls = window->Lists->GRIDXmls;
    int row = -1;
    for (int r = 0; r < xmls.rowCount(); ++r)
      if (xmls.text(r, QStringLiteral("CODIGO")).toLongLong() == issued.front().integer("NFSR_ID")) row = r;
    ASSERT_GE(row, 0);
    EXPECT_EQ(xmls.text(row, QStringLiteral("REC_DESCSTATUS")), QString::fromUtf8(workflows::kEpecStatus));
    const lists::RowColours pending{lists::kEpecPending, lists::kEpecPending};
    EXPECT_EQ(lists::ColoursOf(lists::ListKind::Xmls, false, xmls, row, QDateTime::currentDateTime()), pending);
    if (atStart) {
      window->BringToFront(session::pgXmlSaidas);
      Shot("epec-pending");
    }

    // The program ends; at the next start the state is back.
    CloseWindow();
    sim = std::make_unique<pravex::test::SefazSim>();
    sim->WriteTable(home.string());
    const qsizetype told = op.texts().size();
    OpenWindow(op);
    window->Session().Danfe.PrintToPdf = true;
    window->Settings->RGTipoAmb->setItemIndex(1);
    if (atStart) {
      op.Yes();
    } else {
      op.No();
    }
    Idle();
    ASSERT_TRUE(op.ScriptDone()) << Told();
    const QStringList atOpen = op.texts().mid(told);
    ASSERT_FALSE(atOpen.isEmpty()) << Told();
    EXPECT_TRUE(atOpen.front().startsWith(QStringLiteral("1 NF-e emitida em EPEC aguarda o envio à SEFAZ BA")))
        << Told();
    if (!atStart) {
      EXPECT_EQ(ReturnRecords(1001).size(), 1u);
      ASSERT_TRUE(Select(session::List::Saidas, 1002));
      op.Yes().No(); // the pending notes first; no e-mail for 1002
      window->Lists->btnGerarEnviarNFe->click();
      Idle();
      ASSERT_TRUE(op.ScriptDone()) << Told();
      EXPECT_EQ(ReturnRecords(1002).back().text("NFSR_RECIBO_CODSTATUS"), "100") << Told();
    }
    const erp::Rows records = ReturnRecords(1001);
    EXPECT_EQ(records.back().text("NFSR_RECIBO_CODSTATUS"), "100") << Told();
    EXPECT_EQ(records.back().text("NFSR_CHAVEACESSO"), issued.front().text("NFSR_CHAVEACESSO"));
    EXPECT_TRUE(workflows::Contingency(window->Session()).PendingEpecNotes().empty());
    CloseWindow();
  }
}

// Declining SVC, then EPEC, keeps the normal form and the band without contingency.
TEST_F(ContingencyWindow, DecliningEveryOfferKeepsTheNormalForm) {
  Open({"status-109"});
  op.No().No();
  window->findChild<QPushButton*>(QStringLiteral("btnStatusServ"))->click();
  Idle();
  ASSERT_TRUE(op.ScriptDone()) << Told();
  EXPECT_TRUE(op.texts().last().startsWith(QStringLiteral("Deseja emitir em CONTINGÊNCIA EPEC?"))) << Told();
  EXPECT_EQ(Form(), teNormal);
  EXPECT_FALSE(BandShown());
  EXPECT_FALSE(Desk().Watch().isActive());
}

// In contingency on a state that answers 107: the check waits while a road runs, then offers the
// normal form; taken, the band goes and the check stops.
TEST_F(ContingencyWindow, TheBackgroundCheckOffersTheNormalFormWhenTheStateAnswersAndThenStops) {
  Open();
  op.Answer(kReason);
  window->Settings->CBForEmis->setCurrentIndex(4);
  window->Configuracao->CBForEmisSelect(4);
  ASSERT_EQ(Form(), teSVCRS);
  ASSERT_TRUE(Desk().Watch().isActive());
  EXPECT_EQ(Desk().Watch().interval(), ContingencyDesk::kCheckIntervalMs);

  // A road is running (one of its dialogs lets the timer through): the check waits.
  const qsizetype told = op.texts().size();
  window->Guarded([&] { Desk().CheckState(); });
  EXPECT_EQ(op.texts().size(), told) << Told();

  op.Yes();
  Desk().Watch().setInterval(10);
  for (int i = 0; i < 100 && !op.ScriptDone(); ++i) QTest::qWait(10);
  ASSERT_TRUE(op.ScriptDone()) << Told();
  EXPECT_TRUE(op.texts().last().startsWith(QStringLiteral("A SEFAZ BA voltou a responder: 107 - "))) << Told();
  EXPECT_TRUE(
      op.texts().last().endsWith(QStringLiteral("Deseja sair da CONTINGÊNCIA SVC-RS e voltar à emissão normal?")))
      << Told();
  EXPECT_EQ(Form(), teNormal);
  EXPECT_FALSE(BandShown());
  EXPECT_EQ(window->Settings->CBForEmis->currentIndex(), 0);
  EXPECT_FALSE(Desk().Watch().isActive());
  QTest::qWait(50);
  EXPECT_EQ(op.texts().size(), told + 1) << Told();
}

// GERAR XML E ENVIAR finds the state not answering: the failure is recorded as always, the offer
// comes after it with what the state's status says, and taking it takes no other number: the same
// order, sent again, is authorized by SVC-RS with tpEmis 7 and its reason.
TEST_F(ContingencyWindow, ASendThatGetsNoAnswerOffersTheSvcAndTheOrderGoesThereWithItsNumber) {
  Open({"fora=BA"});
  const long long before = LastNumber();
  ASSERT_TRUE(Select(session::List::Saidas, 1001));
  op.Yes().Answer(kReason);
  window->Lists->btnGerarEnviarNFe->click();
  Idle();
  ASSERT_TRUE(op.ScriptDone()) << Told();
  EXPECT_EQ(op.texts().filter(QStringLiteral("A SEFAZ BA está fora do ar: 109 - ")).size(), 1) << Told();
  EXPECT_EQ(Form(), teSVCRS);
  EXPECT_EQ(LastNumber(), before + 1);
  EXPECT_TRUE(ReturnRecords(1001).empty());
  EXPECT_EQ(Status(1001).rfind("0 - ", 0), 0u) << Status(1001);

  const qsizetype told = op.texts().size();
  ASSERT_TRUE(Select(session::List::Saidas, 1001));
  op.No(); // no e-mail
  window->Lists->btnGerarEnviarNFe->click();
  Idle();
  EXPECT_EQ(LastNumber(), before + 1);
  const erp::Rows records = ReturnRecords(1001);
  ASSERT_EQ(records.size(), 1u) << Told();
  EXPECT_EQ(records.front().text("NFSR_RECIBO_CODSTATUS"), "100") << Told();
  const std::string key = records.front().text("NFSR_CHAVEACESSO");
  ASSERT_EQ(key.size(), 44u);
  EXPECT_EQ(key[34], '7') << key; // tpEmis of the key
  // The window offers nothing more while it issues in contingency.
  EXPECT_TRUE(op.texts().mid(told).filter(QStringLiteral("fora do ar")).isEmpty()) << Told();
}

// The NFC-e is not served by SVC: its own contingency is offered, and no EPEC.
TEST_F(ContingencyWindow, TheNfceIsOfferedItsOwnContingency) {
  Open({"status-109"});
  window->Settings->RGTipoEmis->setItemIndex(1);
  ASSERT_EQ(window->Session().Model(), moNFCe);
  op.Yes().Answer(kReason);
  window->findChild<QPushButton*>(QStringLiteral("btnStatusServ"))->click();
  Idle();
  ASSERT_TRUE(op.ScriptDone()) << Told();
  EXPECT_TRUE(op.texts().filter(QStringLiteral("SVC")).isEmpty()) << Told();
  EXPECT_EQ(op.texts().filter(QStringLiteral("Deseja emitir em CONTINGÊNCIA OFF-LINE?")).size(), 1) << Told();
  EXPECT_EQ(Form(), teOffLine);
  EXPECT_EQ(window->lblContingencia->text(), QStringLiteral("CONTINGÊNCIA OFF-LINE"));
}

} // namespace
} // namespace pravex::shell::test
