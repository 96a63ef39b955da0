// Correction letters of an authorized note on the issuer session: each one takes the next sequence,
// is recorded and printed; a text under 15 characters or an abandoned prompt sends nothing.
#include "WorkflowFixture.h"

#include "engine/core/EDFeException.h"
#include "workflows/Cancellation.h"
#include "workflows/CorrectionLetter.h"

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
  // "Imprimir Evento" finds the last letter of the note by its sequence, with no dialog.
  op = ScriptedOperator();
  Select(List::NFs, "CODIGO", returnId);
  fs::remove(S().Danfe.ArquivoPDF());
  Impressao().btnImprimirCCeClick(Selected(List::NFs), LastEventOf(Selected(List::NFs)));
  EXPECT_TRUE(op.shown().empty()) << op.texts().join(QStringLiteral(" | ")).toStdString();
  ASSERT_TRUE(fs::exists(S().Danfe.ArquivoPDF()));
  EXPECT_NE(PdfText(S().Danfe.ArquivoPDF()).find(Record().text("NFSR_CORR_PROTOCOLO")), std::string::npos);
}

TEST_F(Correction, AShortTextOrAnAbandonedPromptSendsNothingAndACancelledNoteTakesNoLetter) {
  // Both end the whole workflow silently (after the length message).
  EXPECT_THROW(Send(QStringLiteral("Pedido errado.")), SilentAbort); // 14 characters
  EXPECT_EQ(LastMessage(), "A correção precisa ter pelo menos 15 caracteres.");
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
