// The entries' road in the window: after "GERAR XML E ENVIAR" of "Entradas" and "ENVIAR XML" of
// "Xml Entradas" the first box says the note's outcome, then what became of its DANFE; a note of
// entry generated in homologation is not sent in production, and its entry goes back to
// "Entradas" to be generated again with its number.
#include "IssuingWindow.h"

#include "erp/Sql.h"
#include "shell/SettingsPage.h"
#include "shell/lists/DocumentLists.h"
#include "support/DemoHome.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace pravex::shell::test {
namespace {

using Kind = ScriptedOperator::Kind;

constexpr long long kEntry = 123;

class EntriesRoadWindow : public IssuingWindow {
protected:
  EntriesRoadWindow() : IssuingWindow("entries-road") {}

  erp::Rows EntryRecords() {
    return erp::openQuery(dm->MyDB(), "SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_FKNFE_ID = ? ORDER BY NFSR_ID",
                          {kEntry});
  }
  erp::Row Entry() { return dmNFe->EditarEntrada(kEntry).at(0); }
  // The reference key prompt of a customer return, answered with the demo sale.
  void AnswerReference() { op.Answer(QString::fromStdString(pravex::test::DemoSaleKey())); }
  // "GERAR XML" of "Entradas"; the generation record.
  std::optional<erp::Row> Generated() {
    Select(session::List::Entradas, kEntry);
    AnswerReference();
    window->Lists->btnGerarEntrada->click();
    const erp::Rows records = EntryRecords();
    if (records.empty()) return std::nullopt;
    return records.front();
  }
  // The authorized note as the outcome names it.
  QString Outcome() {
    const erp::Row r = EntryRecords().back();
    return QStringLiteral("NF-e nº ") + QString::fromStdString(r.text("NFSR_NF_NUMERO")) +
           QStringLiteral(" (entrada 123): 100 - Autorizado o uso da NF-e - protocolo ") +
           QString::fromStdString(r.text("NFSR_RECIBO_PROTOCOLO"));
  }
  QString Pdf() const {
    return QString::fromStdString((home / "Arquivos NFe/PDF").string()) + QLatin1Char('/') +
           QString::fromStdString(dmNFe->EditarEntrada(kEntry).at(0).text("NFE_NF_CHAVEACESSO")) +
           QStringLiteral("-nfe.pdf");
  }
  // The window at the operators' 1366x768, for the eye.
  void Shot(const char* name) {
    QDir().mkpath(QStringLiteral("/work/shots/entries"));
    window->setFixedSize(1366, 768);
    window->grab().save(QStringLiteral("/work/shots/entries/") + QString::fromLatin1(name) + QStringLiteral(".png"));
  }
};

TEST_F(EntriesRoadWindow, AfterAnEntrysSendTheFirstBoxSaysTheOutcomeThenWhereTheDanfeWent) {
  // No printer is installed. "GERAR XML E ENVIAR" makes the DANFE's PDF and no printout; "ENVIAR XML"
  // prints, for want of a printer into the same PDF, which is offered.
  struct Case {
    const char* name;
    bool viaXmlEntradas; // GERAR XML, then ENVIAR XML; else GERAR XML E ENVIAR
    Kind kind;
    QString printout; // after the outcome; %1 the PDF
  };
  const Case cases[] = {
      {"GERAR XML E ENVIAR", false, Kind::Message, QStringLiteral("\n\nO DANFE foi salvo em PDF:\n%1")},
      {"ENVIAR XML", true, Kind::Confirm,
       QStringLiteral("\n\nNão há impressora instalada: o DANFE não foi impresso. Ele foi salvo em PDF:\n%1"
                      "\n\nDeseja abrir o PDF agora?")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != cases) {
      CloseWindow();
      op = OverlayAwareOperator();
      SetUp();
      opened.clear();
    }
    lists::DocumentLists& l = *window->Lists; // each case opens a window of its own
    window->Session().Danfe.PrintToPdf = false;
    std::size_t from = 0;
    if (c.viaXmlEntradas) {
      const std::optional<erp::Row> generated = Generated();
      ASSERT_TRUE(generated) << Shown().toStdString();
      Select(session::List::XmlEntradas, generated->integer("NFSR_ID"));
      from = op.shown().size();
      op.Yes(); // open the PDF
      l.btn_EnviarDev->click();
    } else {
      Select(session::List::Entradas, kEntry);
      AnswerReference();
      from = 1;
      l.btnGerarEnviarEntrada->click();
    }
    ASSERT_EQ(Entry().text("NFE_NF_RET"), "Autorizado o uso da NF-e") << Shown().toStdString();
    ASSERT_EQ(op.shown().size(), from + 1) << Shown().toStdString();
    EXPECT_EQ(op.shown()[from].kind, c.kind);
    EXPECT_EQ(op.shown()[from].text, Outcome() + c.printout.arg(Pdf()));
    EXPECT_TRUE(QFile::exists(Pdf()));
    EXPECT_EQ(opened, c.kind == Kind::Confirm ? QStringList{Pdf()} : QStringList{});
    EXPECT_EQ(window->lblUltimoEnvio->text(), Outcome());
    EXPECT_EQ(window->PageControl3->currentIndex(), F_PravexNFe::pgNfsEntradas);
    EXPECT_TRUE(op.ScriptDone());
  }
  Shot("entry-sent-outcome-in-status-line");
}

TEST_F(EntriesRoadWindow, ANoteOfEntryGeneratedInHomologationIsNotSentInProductionAndIsGeneratedAgain) {
  lists::DocumentLists& l = *window->Lists;
  const std::optional<erp::Row> generated = Generated();
  ASSERT_TRUE(generated) << Shown().toStdString();
  const std::string number = Entry().text("NFE_NF_NUM");

  op.Yes(); // switch to production
  window->Settings->RGTipoAmb->setItemIndex(0);
  ASSERT_EQ(window->Session().Engine().Configuracoes().WebServices().Ambiente, taProducao);
  Select(session::List::XmlEntradas, generated->integer("NFSR_ID"));
  const qsizetype from = op.texts().size();
  op.Yes(); // back to "Entradas"
  l.btn_EnviarDev->click();
  const QStringList told = op.texts().mid(from);
  EXPECT_EQ(told, (QStringList{QStringLiteral("Este XML foi gerado no ambiente de Homologação e o ambiente atual é "
                                              "Produção. Ele não foi enviado à SEFAZ e nada foi registrado."),
                               QStringLiteral("Deseja devolver a entrada para \"Entradas\" e gerar o XML de novo no "
                                              "ambiente de Produção? A nota manterá o número ") +
                                   QString::fromStdString(number) + QStringLiteral("."),
                               QStringLiteral("A entrada voltou para \"Entradas\": gere o XML de novo.")}));
  EXPECT_TRUE(EntryRecords().empty());
  EXPECT_EQ(window->PageControl3->currentIndex(), F_PravexNFe::pgEntradas);
  EXPECT_TRUE(window->SelectRow(session::List::Entradas, QStringLiteral("CODIGO"), QVariant::fromValue(kEntry)));
  Shot("entry-back-in-entradas");

  // Back in homologation, generated and sent again: the number it had, one record.
  window->Settings->RGTipoAmb->setItemIndex(1);
  ASSERT_EQ(window->Session().Engine().Configuracoes().WebServices().Ambiente, taHomologacao);
  Select(session::List::Entradas, kEntry);
  AnswerReference();
  l.btnGerarEnviarEntrada->click();
  EXPECT_EQ(Entry().text("NFE_NF_RET"), "Autorizado o uso da NF-e") << Shown().toStdString();
  ASSERT_EQ(EntryRecords().size(), 1u);
  EXPECT_EQ(EntryRecords().front().text("NFSR_NF_NUMERO"), number);
  EXPECT_TRUE(op.ScriptDone());
}

} // namespace
} // namespace pravex::shell::test
