// Correction letters of an authorized note on the issuer session: each one takes the next sequence,
// is recorded and printed; a text under 15 characters or an abandoned prompt sends nothing.
#include "WorkflowFixture.h"

#include "engine/core/EDFeException.h"
#include "workflows/Cancellation.h"
#include "workflows/CorrectionLetter.h"
#include "workflows/NoteFolders.h"

namespace pravex::workflows::test {
namespace fs = std::filesystem;

class Correction : public AuthorizedNoteTest {
protected:
  EventOutcome Send(const QString& text) {
    op = ScriptedOperator();
    op.Answer(text);
    Select(List::NFs, "CODIGO", returnId);
    return CorrectionLetter(S()).btnCartaCorrecaoClick(Selected(List::NFs));
  }
  // "Imprimir Evento" finds the note's last letter by its sequence, with no dialog, and prints it.
  void ExpectLastLetterPrintedWithoutDialog(const std::string& protocol) {
    op = ScriptedOperator();
    Select(List::NFs, "CODIGO", returnId);
    fs::remove(S().Danfe.ArquivoPDF());
    Impressao().btnImprimirCCeClick(Selected(List::NFs), LastEventOf(Selected(List::NFs)));
    EXPECT_TRUE(op.shown().empty()) << op.texts().join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(fs::exists(S().Danfe.ArquivoPDF()));
    EXPECT_NE(PdfText(S().Danfe.ArquivoPDF()).find(protocol), std::string::npos);
  }
};

TEST_F(Correction, LettersOneAndTwoAreRecordedWithTheirSequenceAndPrinted) {
  struct Case {
    const char* text;
    int sequence;
  };
  for (const Case c : {Case{"Endereco de entrega: Rua das Flores, 10", 1}, Case{"Quantidade correta: 12 caixas", 2}}) {
    SCOPED_TRACE(c.sequence);
    const EventOutcome outcome = Send(QString::fromUtf8(c.text));
    ASSERT_TRUE(outcome.Registered) << op.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(op.shown().front().kind, ScriptedOperator::Kind::MemoInput);
    EXPECT_EQ(op.shown().front().title, QStringLiteral("WebServices Eventos: Carta de Correção"));
    const erp::Row r = Record();
    EXPECT_EQ(r.integer("NFSR_NUM_SEQEVENTO"), c.sequence);
    EXPECT_EQ(r.text("NFSR_CORR_CODSTATUS"), "135");
    EXPECT_EQ(r.text("NFSR_CORR_PROTOCOLO"), outcome.Protocol);
    EXPECT_EQ(r.text("NFSR_CORR_DESCRICAO"), c.text);
    EXPECT_FALSE(r.isNull("NFSR_CORR_DATA"));
    const std::string pdf = S().Danfe.ArquivoPDF();
    ASSERT_TRUE(fs::exists(pdf)) << pdf;
    EXPECT_NE(PdfText(pdf).find(outcome.Protocol), std::string::npos);
  }
  // The stored events of the note, one per sequence.
  const DateTime now = DateTime::nowLocal();
  for (const char* sequence : {"01", "02"}) {
    char folder[16];
    std::snprintf(folder, sizeof folder, "%04d%02d", now.year, now.month);
    bool found = false;
    for (const auto& entry : fs::recursive_directory_iterator(Home() + "/Arquivos NFe/EVENTOS"))
      found |= entry.path().filename().string() == "110110" + key + sequence + "-procEventoNFe.xml";
    EXPECT_TRUE(found) << sequence;
  }
  ExpectLastLetterPrintedWithoutDialog(Record().text("NFSR_CORR_PROTOCOLO"));
}

TEST_F(Correction, AShortTextOrAnAbandonedPromptSendsNothingAndACancelledNoteTakesNoLetter) {
  // A short text is told and asked again as typed; abandoning the box ends the whole workflow.
  op = ScriptedOperator();
  op.Answer(QStringLiteral("Pedido errado.")).Cancel(); // 14 characters
  Select(List::NFs, "CODIGO", returnId);
  EXPECT_THROW(CorrectionLetter(S()).btnCartaCorrecaoClick(Selected(List::NFs)), SilentAbort);
  ASSERT_EQ(op.shown().size(), 3u);
  EXPECT_EQ(op.shown()[1].text, QStringLiteral("A correção precisa ter pelo menos 15 caracteres."));
  EXPECT_EQ(op.shown()[2].value, QStringLiteral("Pedido errado."));
  op = ScriptedOperator();
  op.Cancel();
  Select(List::NFs, "CODIGO", returnId);
  EXPECT_THROW(CorrectionLetter(S()).btnCartaCorrecaoClick(Selected(List::NFs)), SilentAbort);
  EXPECT_FALSE(op.waitOverlayOpen());
  EXPECT_TRUE(Record().isNull("NFSR_NUM_SEQEVENTO"));
  EXPECT_TRUE(Record().isNull("NFSR_CORR_CODSTATUS"));

  // Exactly 15 characters are sent.
  EXPECT_TRUE(Send(QStringLiteral("Quinze letras..")).Registered);

  op = ScriptedOperator();
  op.Answer(QStringLiteral("Cliente desistiu da compra"));
  ASSERT_TRUE(Cancellation(S()).btnCancXMLClick(Selected(List::NFs)).Registered);
  op = ScriptedOperator();
  Select(List::NFs, "CODIGO", returnId);
  EXPECT_FALSE(CorrectionLetter(S()).btnCartaCorrecaoClick(Selected(List::NFs)).Sent);
  EXPECT_EQ(LastMessage(), "Essa Nota Fiscal encontra-se permanentemente cancelada!");
}

} // namespace pravex::workflows::test

namespace pravex::workflows::test {

// A letter the authority registered and the database refused would make the next letter reuse its
// sequence: the operator is told with the protocol and the consultation records it.
TEST_F(Correction, ARegisteredLetterTheDatabaseRefusesIsRecordedByTheConsultationWithItsSequence) {
  Exec("CREATE EXCEPTION E_NO_LETTER 'cartas bloqueadas'");
  Exec("CREATE TRIGGER RETORNO_NO_LETTER FOR EMP_NFS_RETORNO BEFORE UPDATE AS BEGIN "
       "IF (NEW.NFSR_CORR_CODSTATUS = '135') THEN EXCEPTION E_NO_LETTER; END");
  const EventOutcome outcome = Send(QStringLiteral("Endereco de entrega: Rua das Flores, 10"));
  ASSERT_TRUE(outcome.Registered);
  EXPECT_FALSE(outcome.Recorded);
  EXPECT_EQ(op.shown().back().kind, ScriptedOperator::Kind::Error);
  EXPECT_TRUE(op.texts().last().contains(QString::fromStdString(outcome.Protocol)));
  EXPECT_TRUE(Record().isNull("NFSR_NUM_SEQEVENTO"));

  Exec("DROP TRIGGER RETORNO_NO_LETTER");
  op = ScriptedOperator();
  Select(List::NFs, "CODIGO", returnId);
  Consultas().btnConsultarClick(Selected(List::NFs));
  EXPECT_EQ(Record().integer("NFSR_NUM_SEQEVENTO"), 1);
  EXPECT_EQ(Record().text("NFSR_CORR_PROTOCOLO"), outcome.Protocol);
  EXPECT_EQ(Record().text("NFSR_CORR_DESCRICAO"), "Endereco de entrega: Rua das Flores, 10");

  // The next letter takes sequence 2.
  EXPECT_TRUE(Send(QStringLiteral("Quantidade correta: 12 caixas")).Registered);
  EXPECT_EQ(Record().integer("NFSR_NUM_SEQEVENTO"), 2);
}

} // namespace pravex::workflows::test

namespace pravex::workflows::test {

// The layout takes at most 1000 characters of correction: the box is limited to them, and a longer
// text (pasted through a prompt without the limit) is refused in Portuguese and asked again as typed.
TEST_F(Correction, ATextOverTheLimitIsAskedAgainAsTypedAndAThousandCharactersAreSent) {
  const QString tooLong = QStringLiteral("Quantidade correta do item 1: 12 caixas. ").repeated(30); // 1230
  const QString thousand = tooLong.left(1000);
  op = ScriptedOperator();
  op.Answer(tooLong).Answer(thousand);
  Select(List::NFs, "CODIGO", returnId);
  const EventOutcome outcome = CorrectionLetter(S()).btnCartaCorrecaoClick(Selected(List::NFs));

  ASSERT_TRUE(outcome.Registered) << op.texts().join(QStringLiteral(" | ")).toStdString();
  ASSERT_GE(op.shown().size(), 3u);
  EXPECT_EQ(op.shown()[0].kind, ScriptedOperator::Kind::MemoInput);
  EXPECT_EQ(op.shown()[0].maxLength, 1000);
  EXPECT_EQ(op.shown()[1].kind, ScriptedOperator::Kind::Message);
  EXPECT_EQ(op.shown()[1].text,
            QStringLiteral("A correção pode ter no máximo 1000 caracteres; o texto digitado tem 1230."));
  EXPECT_EQ(op.shown()[2].kind, ScriptedOperator::Kind::MemoInput);
  EXPECT_EQ(op.shown()[2].value, tooLong);
  EXPECT_EQ(Record().text("NFSR_CORR_CODSTATUS"), "135");
  EXPECT_EQ(Record().integer("NFSR_NUM_SEQEVENTO"), 1);
}

// After each letter the note's file gets its protocol beside it, as "Adicionar nfeProc ao XML" does.
TEST_F(Correction, EachLetterAttachesTheProtocolToTheNotesFile) {
  const std::string proc = ThisMonth(ModelNotesFolder(Home(), moNFe)) + key + "-procNfe.xml";
  ASSERT_FALSE(fs::exists(proc));
  ASSERT_TRUE(Send(QStringLiteral("Endereco de entrega: Rua das Flores, 10")).Registered);
  ASSERT_TRUE(fs::exists(proc)) << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_NE(ReadFile(proc).find("<nProt>" + Record().text("NFSR_RECIBO_PROTOCOLO") + "</nProt>"), std::string::npos);
}

// The engine stores an event in the month it was registered: a letter made months after the note
// is found there by "Imprimir Evento", with no dialog.
TEST_F(Correction, ALetterMadeInALaterMonthThanTheNoteIsPrintedFromWhereTheEngineStoredIt) {
  const std::string march = MonthlyFolder(ModelNotesFolder(Home(), moNFe), 2024, 3);
  fs::create_directories(march);
  fs::rename(ThisMonth(ModelNotesFolder(Home(), moNFe)) + NoteFileName(key), march + NoteFileName(key));
  Exec("UPDATE EMP_NFS_RETORNO SET NFSR_DATA_AUTORIZACAO = '2024-03-15' WHERE NFSR_ID = ?", {returnId});
  const EventOutcome outcome = Send(QStringLiteral("Endereco de entrega: Rua das Flores, 10"));
  ASSERT_TRUE(outcome.Registered) << op.texts().join(QStringLiteral(" | ")).toStdString();

  ExpectLastLetterPrintedWithoutDialog(outcome.Protocol);
}

// A letter refused on the workstation (here for a key cut short on the record, which the schema
// refuses and no box checks) records nothing and says why; it never says the authority may have
// registered it.
TEST_F(Correction, ALetterTheSchemaRefusesOnTheWorkstationRecordsNothingAndTellsWhy) {
  Exec("UPDATE EMP_NFS_RETORNO SET NFSR_FKNFE_ID = 123, NFSR_FKNFS_ID = NULL, "
       "NFSR_CHAVEACESSO = SUBSTRING(NFSR_CHAVEACESSO FROM 1 FOR 43) WHERE NFSR_ID = ?",
       {returnId});
  Select(List::NfsEntradas, "CODIGO", returnId);
  op = ScriptedOperator();
  op.Answer(QStringLiteral("Quantidade correta: 12 caixas"));
  const EventOutcome outcome = CorrectionLetter(S()).btnCartaCorrecaoDevClick(Selected(List::NfsEntradas));
  EXPECT_FALSE(outcome.Registered);
  const erp::Row r = Query("SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_ID = ?", {returnId}).front();
  EXPECT_TRUE(r.isNull("NFSR_CORR_CODSTATUS")) << r.text("NFSR_CORR_CODSTATUS");
  EXPECT_TRUE(r.isNull("NFSR_CORR_DESCSTATUS"));
  EXPECT_TRUE(r.isNull("NFSR_NUM_SEQEVENTO"));
  const QString told = op.texts().last();
  EXPECT_TRUE(told.startsWith(QStringLiteral("O evento não foi enviado à SEFAZ: Falha na validação")))
      << told.toStdString();
}

// An authorized note of demo order 1001, selected on "NF-e's de Saídas", under a scenario of the
// stand-in that loses every answer to one kind of message.
class NoteWithLostAnswers : public WorkflowTest {
protected:
  // The message whose answers are lost: "envEvento", "consSitNFe", ...
  virtual const char* LostMessage() const = 0;
  void SetUp() override {
    Start({std::string("lost-answer-to=") + LostMessage()});
    key = Authorize(1001);
    ASSERT_EQ(key.size(), 44u);
    returnId = ReturnRecords(1001).front().integer("NFSR_ID");
    Select(List::NFs, "CODIGO", returnId);
  }
  EventOutcome SendLetter() {
    op.Answer(QStringLiteral("Endereco de entrega: Rua das Flores, 10"));
    return CorrectionLetter(S()).btnCartaCorrecaoClick(Selected(List::NFs));
  }
  erp::Row Record() { return ReturnRecords(1001).front(); }
  std::string key;
  long long returnId = 0;
};

class LostEventAnswer : public NoteWithLostAnswers {
  const char* LostMessage() const override { return "envEvento"; }
};

// The authority registers the letter but its answer never arrives: nothing is recorded, the operator
// is told the authority may have registered it, and the note's consultation records it.
TEST_F(LostEventAnswer, ALetterWhoseAnswerIsLostIsRecordedByTheConsultationAlone) {
  const EventOutcome outcome = SendLetter();
  EXPECT_FALSE(outcome.Registered);
  EXPECT_TRUE(LastMessage().starts_with("A SEFAZ não respondeu e pode ter registrado o evento")) << LastMessage();
  EXPECT_TRUE(Record().isNull("NFSR_CORR_CODSTATUS")) << Record().text("NFSR_CORR_CODSTATUS");
  EXPECT_TRUE(Record().isNull("NFSR_NUM_SEQEVENTO"));

  op = ScriptedOperator();
  Select(List::NFs, "CODIGO", returnId);
  Consultas().btnConsultarClick(Selected(List::NFs));
  EXPECT_EQ(Record().text("NFSR_CORR_CODSTATUS"), "135");
  EXPECT_EQ(Record().integer("NFSR_NUM_SEQEVENTO"), 1);
}

class LostConsultationAnswer : public NoteWithLostAnswers {
  const char* LostMessage() const override { return "consSitNFe"; }
};

// The consultation of the protocol attachment goes unanswered: the letter stays recorded and the
// operator is told that the attachment failed.
TEST_F(LostConsultationAnswer, AFailingAttachmentAfterALetterUndoesNothing) {
  const EventOutcome outcome = SendLetter();
  ASSERT_TRUE(outcome.Registered) << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(outcome.Recorded);
  EXPECT_EQ(Record().text("NFSR_CORR_CODSTATUS"), "135");
  EXPECT_EQ(Record().integer("NFSR_NUM_SEQEVENTO"), 1);
  const auto warned = std::find_if(op.shown().begin(), op.shown().end(), [](const ScriptedOperator::Shown& shown) {
    return shown.kind == ScriptedOperator::Kind::Warning &&
           shown.text.startsWith(QStringLiteral("Não foi possível adicionar o protocolo ao XML da NF-e"));
  });
  EXPECT_NE(warned, op.shown().end()) << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_FALSE(op.waitOverlayOpen());
}

} // namespace pravex::workflows::test
