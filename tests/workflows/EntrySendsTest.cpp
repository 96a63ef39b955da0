// The sends of the entries' road as the operator meets them: the outcome first (the note's number,
// status and protocol), then what became of the DANFE; and a note of entry generated in one
// environment, never sent in the other, its entry back in "Entradas" with its number.
#include "WorkflowFixture.h"

#include "support/DemoHome.h"
#include "workflows/EntryEmission.h"
#include "workflows/OutcomeTexts.h"

namespace pravex::workflows::test {
namespace fs = std::filesystem;

namespace {

// The entry every test works on; it must match the "(entrada 123)" that the expected outcome text
// spells out below.
constexpr long long kEntry = 123;

// Tells outcomes as the window does, keeping what it was told.
class TellingView : public RecordingView {
public:
  // One record per TellOutcome call, holding exactly what the workflow passed in: the outcome
  // text, the printouts made and any print failure text.
  struct Told {
    QString outcome;
    std::vector<session::Printout> printouts;
    QString printFailure;
  };
  // Keeps each call in told, in call order, and answers true on every call.
  bool TellOutcome(const QString& outcome, const std::vector<session::Printout>& printouts,
                   const QString& printFailure) override {
    told.push_back({outcome, printouts, printFailure});
    return true;
  }
  std::vector<Told> told;
};

} // namespace

// Each test starts from a fresh workflow whose view is this fixture's TellingView, so told holds
// only what that test's sends reported.
class EntrySends : public WorkflowTest {
protected:
  void SetUp() override { StartTelling(); }
  // Start runs first so S() is ready. The member is then replaced by an empty view before its
  // address goes to the session, so nothing told in an earlier run survives.
  void StartTelling() {
    Start();
    telling = TellingView();
    S().SetView(&telling);
  }
  erp::Row Entry() { return dmNFe->EditarEntrada(kEntry).at(0); }
  // Ordered by NFSR_ID, so at(0) is the entry's first record, the one the first generation wrote.
  erp::Rows EntryRecords() {
    return Query("SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_FKNFE_ID = ? ORDER BY NFSR_ID", {kEntry});
  }
  // The configuration's last NF-e number. Tests read it before and after a step to prove the step
  // took no new number.
  long long NFeCounter() {
    return Query("SELECT CONF_NFE_NUMERO_FINAL FROM EMP_CONF_NFE").front().integer("CONF_NFE_NUMERO_FINAL");
  }
  // The click works on the selected row, so the entry is selected in "Entradas" first.
  EmissionOutcome Generate() {
    Select(List::Entradas, "CODIGO", kEntry);
    return EntryEmission(S()).btnGerarEntradaClick(Selected(List::Entradas), pravex::test::DemoSaleKey());
  }
  // "ENVIAR XML" on the entry's generated note of "Xml Entradas".
  EmissionOutcome SendGenerated() {
    // Selects the entry's first record, the note that Generate wrote.
    Select(List::XmlEntradas, "CODIGO", EntryRecords().at(0).integer("NFSR_ID"));
    return EntryEmission(S()).btn_EnviarDevClick(Selected(List::XmlEntradas));
  }
  // Joins every text shown to the operator with " | ", for assertion messages.
  std::string Shown() const { return op.texts().join(QStringLiteral(" | ")).toStdString(); }

  TellingView telling;
};

TEST_F(EntrySends, EachSendTellsTheNotesNumberStatusAndProtocolFirstThenWhereTheDanfeWent) {
  struct Road {
    const char* name;
    std::function<EmissionOutcome()> send;
  };
  const Road roads[] = {
      {"GERAR XML E ENVIAR",
       [this] {
         Select(List::Entradas, "CODIGO", kEntry);
         return EntryEmission(S()).btnGerarEnviarEntradaClick(Selected(List::Entradas), pravex::test::DemoSaleKey());
       }},
      {"GERAR XML, then ENVIAR XML",
       [this] {
         // A stopped generation yields a stopped outcome, so the assertion below fails for this
         // road. Clearing told drops anything generation reported, so the single-outcome check
         // counts only the send.
         if (Generate().Stopped) return EmissionOutcome{true};
         telling.told.clear();
         return SendGenerated();
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    // Every road after the first restarts the fixture: teardown, a new operator script and a fresh
    // view. Otherwise the second road would meet an entry that was already sent.
    if (&road != roads) {
      TearDown();
      op = ScriptedOperator();
      StartTelling();
    }
    const EmissionOutcome outcome = road.send();
    ASSERT_FALSE(outcome.Stopped) << Shown();
    const erp::Row record = EntryRecords().at(0);
    const std::string key = record.text("NFSR_CHAVEACESSO");
    // An assertion, not an expectation: with no authorization (status 100) the number, protocol
    // and DANFE checks below have nothing to compare.
    ASSERT_EQ(record.text("NFSR_RECIBO_CODSTATUS"), "100");
    EXPECT_TRUE(outcome.OfEntry);
    EXPECT_EQ(outcome.NoteNumber, record.text("NFSR_NF_NUMERO"));
    EXPECT_EQ(outcome.Protocol, record.text("NFSR_RECIBO_PROTOCOLO"));

    // One word after the send: the note, then its DANFE, saved as a PDF once.
    ASSERT_EQ(telling.told.size(), 1u) << Shown();
    const TellingView::Told& told = telling.told.front();
    // With note number N and protocol P, the text reads "NF-e nº N (entrada 123): 100 - Autorizado
    // o uso da NF-e - protocolo P".
    EXPECT_EQ(told.outcome.toStdString(), "NF-e nº " + record.text("NFSR_NF_NUMERO") +
                                              " (entrada 123): 100 - Autorizado o uso da NF-e - protocolo " +
                                              record.text("NFSR_RECIBO_PROTOCOLO"));
    // The text the window was given must equal what SendOutcomeText builds from the same outcome,
    // so the two cannot drift apart.
    EXPECT_EQ(told.outcome, SendOutcomeText(outcome, moNFe));
    ASSERT_EQ(told.printouts.size(), 1u);
    const session::Printout& danfe = told.printouts.front();
    EXPECT_EQ(danfe.Document, QStringLiteral("DANFE"));
    // No printer was named. The DANFE went to a PDF under the home, named by the note's access
    // key.
    EXPECT_TRUE(danfe.Printer.isEmpty());
    EXPECT_EQ(danfe.PdfFile, Home() + "/Arquivos NFe/PDF/" + key + "-nfe.pdf");
    EXPECT_TRUE(fs::exists(danfe.PdfFile));
    EXPECT_TRUE(told.printFailure.isEmpty());
    // After a successful entry send, the view is left on the issued-entries page.
    EXPECT_EQ(telling.page, pgNfsEntradas);
  }
}

// Runs without the fixture, on SendOutcomeText alone. OfEntry chooses "Entrada" or "Pedido". A
// Failure gives "não enviada"/"não enviado" followed by the failure text; no Failure gives
// "emissão interrompida.".
TEST(EntrySendOutcome, AFailedOrStoppedSendNamesTheEntryNotAnOrder) {
  struct Case {
    EmissionOutcome outcome;
    const char* text;
  };
  const Case cases[] = {
      {{.Stopped = true, .OrderId = 123, .Failure = "539 - Rejeição: Duplicidade de NF-e", .OfEntry = true},
       "Entrada 123 não enviada: 539 - Rejeição: Duplicidade de NF-e"},
      {{.Stopped = true, .OrderId = 123, .OfEntry = true}, "Entrada 123: emissão interrompida."},
      {{.Stopped = true, .OrderId = 1001, .Failure = "0 - Sem resposta"}, "Pedido 1001 não enviado: 0 - Sem resposta"},
  };
  for (const Case& c : cases) EXPECT_EQ(SendOutcomeText(c.outcome, moNFe).toStdString(), c.text);
}

TEST_F(EntrySends, ANoteOfEntryGeneratedInTheOtherEnvironmentIsNotSentAndItsEntryIsGeneratedAgainWithItsNumber) {
  ASSERT_FALSE(Generate().Stopped) << Shown();
  const erp::Row generated = EntryRecords().at(0);
  const long long generationId = generated.integer("NFSR_ID");
  const std::string number = Entry().text("NFE_NF_NUM");
  ASSERT_FALSE(number.empty());
  // Saved so the test can show that returning the entry and generating it again take no number.
  const long long counter = NFeCounter();

  // The operator went to production meanwhile (homologation is left with no code).
  ASSERT_EQ(S().EscolherAmbiente(taProducao, [] { return std::optional<QString>(); }), taProducao);
  // The row is selected once, while the record still exists, and is reused for all three clicks
  // below.
  Select(List::XmlEntradas, "CODIGO", generationId);
  const SelectedRow row = Selected(List::XmlEntradas);
  const QString told = QStringLiteral(
      "Este XML foi gerado no ambiente de Homologação e o ambiente atual é Produção. Ele não foi enviado à SEFAZ e "
      "nada foi registrado.");
  const QString offer =
      QStringLiteral("Deseja devolver a entrada para \"Entradas\" e gerar o XML de novo no ambiente de Produção? "
                     "A nota manterá o número ") +
      QString::fromStdString(number) + QStringLiteral(".");

  // "Não": nothing sent, nothing recorded.
  op = ScriptedOperator();
  // The first question is refused. The click still ends in SilentAbort, after telling the operator
  // why nothing was sent and offering the return.
  op.No();
  EXPECT_THROW(EntryEmission(S()).btn_EnviarDevClick(row), SilentAbort);
  EXPECT_EQ(op.texts(), (QStringList{told, offer}));
  const erp::Row kept = EntryRecords().at(0);
  EXPECT_EQ(EntryRecords().size(), 1u);
  EXPECT_EQ(kept.text("NFSR_RECIBO_CODSTATUS"), "0");
  EXPECT_EQ(kept.text("NFSR_RECIBO_DESCSTATUS"), "XML gerado e não enviado");
  EXPECT_EQ(Entry().text("NFE_NF_RET"), "XML gerado e não enviado");
  // The view received nothing under "Envio NFe", and TellOutcome was never called.
  EXPECT_FALSE(telling.dados.contains(QStringLiteral("Envio NFe")));
  EXPECT_TRUE(telling.told.empty());

  // Another workstation voided the number meanwhile: "Sim" takes nothing back.
  Exec("UPDATE EMP_NFS_RETORNO SET NFSR_INUT_CODSTATUS = '102' WHERE NFSR_ID = ?", {generationId});
  op = ScriptedOperator();
  op.Yes();
  EXPECT_THROW(EntryEmission(S()).btn_EnviarDevClick(row), SilentAbort);
  // QStringList::value returns an empty string on an index outside the list, so an empty list
  // fails the comparison instead of crashing.
  EXPECT_EQ(op.texts().value(op.texts().size() - 1),
            QStringLiteral("O XML desta entrada não está mais pendente de envio: nada foi alterado."));
  EXPECT_EQ(EntryRecords().size(), 1u);
  EXPECT_FALSE(Listed(List::Entradas, "CODIGO", kEntry));
  Exec("UPDATE EMP_NFS_RETORNO SET NFSR_INUT_CODSTATUS = NULL WHERE NFSR_ID = ?", {generationId});

  // "Sim": the entry is back in "Entradas" with its number, and nothing else changed.
  op = ScriptedOperator();
  op.Yes();
  EXPECT_THROW(EntryEmission(S()).btn_EnviarDevClick(row), SilentAbort);
  EXPECT_EQ(op.texts(),
            (QStringList{told, offer, QStringLiteral("A entrada voltou para \"Entradas\": gere o XML de novo.")}));
  // "Sim" deletes the generated record, drops it from "Xml Entradas" and puts the entry back in
  // "Entradas" with its number.
  EXPECT_TRUE(EntryRecords().empty());
  EXPECT_TRUE(Listed(List::Entradas, "CODIGO", kEntry));
  EXPECT_FALSE(Listed(List::XmlEntradas, "CODIGO", generationId));
  EXPECT_EQ(Entry().text("NFE_NF_NUM"), number);
  EXPECT_EQ(Entry().text("NFE_NF_MSG"), "Pedido Vinculado");
  EXPECT_EQ(Entry().text("NFE_NF_RET"), "XML gerado em Homologação descartado: gerar de novo");
  EXPECT_EQ(telling.page, pgEntradas);
  // The counter is unchanged: the number stayed with the entry and was not returned to the
  // sequence.
  EXPECT_EQ(NFeCounter(), counter);

  // Generated again here: the same number, no number taken, the XML of this environment.
  op = ScriptedOperator();
  // A fresh operator script, so the generation runs with no scripted answers left over.
  ASSERT_FALSE(Generate().Stopped) << Shown();
  const erp::Rows again = EntryRecords();
  ASSERT_EQ(again.size(), 1u) << Shown();
  EXPECT_EQ(again.front().text("NFSR_NF_NUMERO"), number);
  EXPECT_EQ(again.front().text("NFSR_AMBIENTE"), "PRODUÇÃO");
  EXPECT_EQ(NFeCounter(), counter);
}

} // namespace pravex::workflows::test
