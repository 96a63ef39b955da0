// The prompts of the event workflows check each answer as it is given: a refused answer is told in
// a message box of its own and the prompt comes back holding what the operator typed; nothing is
// sent until every answer is valid, and Cancel sends nothing. No prompt offers a text of the
// program's own that OK would send.
#include "WorkflowFixture.h"

#include "workflows/Cancellation.h"
#include "workflows/CorrectionLetter.h"

namespace pravex::workflows::test {

namespace {

const QString kReason = QStringLiteral("Cliente desistiu da compra");

// Every prompt shown, in order, with no message or question between.
std::vector<ScriptedOperator::Shown> Prompts(const ScriptedOperator& op) {
  std::vector<ScriptedOperator::Shown> prompts;
  for (const ScriptedOperator::Shown& s : op.shown())
    if (s.kind == ScriptedOperator::Kind::Input || s.kind == ScriptedOperator::Kind::MemoInput) prompts.push_back(s);
  return prompts;
}

} // namespace

class PromptChecks : public AuthorizedNoteTest {
protected:
  // The cancellation columns still empty and the order still there: nothing was sent.
  void ExpectNothingSent() {
    EXPECT_TRUE(Record().isNull("NFSR_CANCELA_CODSTATUS")) << Record().text("NFSR_CANCELA_CODSTATUS");
    EXPECT_TRUE(Record().isNull("NFSR_CORR_CODSTATUS")) << Record().text("NFSR_CORR_CODSTATUS");
    EXPECT_FALSE(dmNFe->EditarPedido(1001).empty());
    for (const QString& text : op.texts())
      EXPECT_FALSE(text.contains(QStringLiteral("SEFAZ"))) << text.toStdString();
  }
};

// "CANCELAR PELA CHAVE" on a selected note: each of its six prompts refuses a bad answer at once,
// before the next prompt, and comes back holding it.
TEST_F(PromptChecks, EachAnswerOfTheKeyWayIsCheckedBeforeTheNextPrompt) {
  std::string wrongDigit = key;
  wrongDigit.back() = wrongDigit.back() == '0' ? '1' : '0';
  struct Case {
    const char* name;
    int prompt; // the prompts before it are answered with what they hold
    QString answer;
    QString told;
  };
  const Case cases[] = {
      {"key of a wrong check digit", 0, QString::fromStdString(wrongDigit),
       QStringLiteral("Atenção: Chave de acesso inválida! Informe os 44 dígitos da chave da NF-e.")},
      {"key of 43 digits", 0, QString::fromStdString(key.substr(0, 43)),
       QStringLiteral("Atenção: Chave de acesso inválida! Informe os 44 dígitos da chave da NF-e.")},
      {"lot", 1, QStringLiteral("lote 7"), QStringLiteral("'lote 7' não é um número de lote válido.")},
      {"author", 2, QStringLiteral("1234567"),
       QStringLiteral("Atenção: Informe o CNPJ (14 dígitos) ou o CPF (11 dígitos) do autor do evento.")},
      {"protocol", 3, QStringLiteral("12345"), QStringLiteral("Atenção: O protocolo de autorização tem 15 dígitos.")},
      {"justification", 4, QStringLiteral("curto"), QStringLiteral("A justificativa deve conter mais de 15 caracteres!")},
      {"order", 5, QStringLiteral("pedido"), QStringLiteral("'pedido' não é um número de pedido válido.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    op = ScriptedOperator();
    op.Yes();
    for (int p = 0; p < c.prompt; ++p) {
      if (p == 4) op.Answer(kReason); // the justification box starts empty
      else op.Ok();
    }
    op.Answer(c.answer).Cancel();
    Select(List::NFs, "CODIGO", returnId);
    const EventOutcome outcome = Cancellation(S()).btnCancCHAVEClick(Selected(List::NFs));

    EXPECT_FALSE(outcome.Sent);
    EXPECT_TRUE(op.ScriptDone());
    const std::vector<ScriptedOperator::Shown> prompts = Prompts(op);
    ASSERT_EQ(prompts.size(), static_cast<std::size_t>(c.prompt + 2)) << op.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(prompts.back().text, prompts[prompts.size() - 2].text);
    EXPECT_EQ(prompts.back().value, c.answer);
    EXPECT_EQ(op.shown()[op.shown().size() - 2].kind, ScriptedOperator::Kind::Message);
    EXPECT_EQ(op.shown()[op.shown().size() - 2].text, c.told);
    ExpectNothingSent();
  }
}

// With a note selected the key way starts from it: OK on every prompt but the justification's,
// which starts empty, cancels the note.
TEST_F(PromptChecks, TheKeyWayStartsFromTheSelectedNoteAndItsJustificationBoxIsEmpty) {
  const erp::Row record = Record();
  op.Yes().Ok().Ok().Ok().Ok().Answer(kReason).Ok();
  const EventOutcome outcome = Cancellation(S()).btnCancCHAVEClick(Selected(List::NFs));
  ASSERT_TRUE(outcome.Registered) << op.texts().join(QStringLiteral(" | ")).toStdString();

  const std::vector<ScriptedOperator::Shown> prompts = Prompts(op);
  ASSERT_EQ(prompts.size(), 6u);
  EXPECT_EQ(prompts[0].value.toStdString(), key);
  EXPECT_EQ(prompts[1].value.toStdString(), record.text("NFSR_NUM_LOTE"));
  EXPECT_EQ(prompts[2].value.toStdString(), key.substr(6, 14));
  EXPECT_EQ(prompts[3].value.toStdString(), record.text("NFSR_RECIBO_PROTOCOLO"));
  EXPECT_EQ(prompts[4].text, QStringLiteral("Justificativa do Cancelamento"));
  EXPECT_EQ(prompts[4].value, QString());
  EXPECT_EQ(prompts[5].value, QStringLiteral("1001"));
  EXPECT_EQ(Record().text("NFSR_CANCELA_CODSTATUS"), "135");
  EXPECT_EQ(Record().text("NFSR_CANCELA_JUSTIF"), kReason.toStdString());
}

// The authority takes a justification of 15 to 255 characters: a longer one is told with its
// length and kept for shortening, and the shortened text is the one sent.
TEST_F(PromptChecks, AJustificationOverTheLayoutsLimitIsToldAndKeptForShortening) {
  const QString tooLong = QStringLiteral("Cliente desistiu da compra. ").repeated(10); // 280
  const QString shortened = tooLong.left(255).trimmed();
  op.Answer(tooLong).Answer(shortened);
  const EventOutcome outcome = Cancellation(S()).btnCancXMLClick(Selected(List::NFs));
  ASSERT_TRUE(outcome.Registered) << op.texts().join(QStringLiteral(" | ")).toStdString();
  ASSERT_GE(op.shown().size(), 3u);
  EXPECT_EQ(op.shown()[1].text,
            QStringLiteral("A justificativa pode ter no máximo 255 caracteres; o texto digitado tem 279."));
  EXPECT_EQ(op.shown()[2].value, tooLong);
  EXPECT_EQ(Record().text("NFSR_CANCELA_JUSTIF"), shortened.toStdString());
}

// The correction letter's boxes, outgoing (a memo) and entries (one line), start empty with the
// guidance above them; a text under the layout's 15 characters is told and kept on both lists.
TEST_F(PromptChecks, TheCorrectionBoxesStartEmptyAndRefuseAShortTextOnBothLists) {
  const QString shortText = QStringLiteral("Pedido errado.");
  const QString letter = QStringLiteral("Quantidade correta: 12 caixas");
  op.Answer(shortText).Answer(letter);
  ASSERT_TRUE(CorrectionLetter(S()).btnCartaCorrecaoClick(Selected(List::NFs)).Registered)
      << op.texts().join(QStringLiteral(" | ")).toStdString();
  std::vector<ScriptedOperator::Shown> prompts = Prompts(op);
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0].kind, ScriptedOperator::Kind::MemoInput);
  EXPECT_EQ(prompts[0].text, QStringLiteral("Correção a ser considerada, texto livre. A correção mais recente "
                                            "substitui as anteriores."));
  EXPECT_EQ(prompts[0].value, QString());
  EXPECT_EQ(prompts[1].value, shortText);
  EXPECT_TRUE(op.texts().contains(QStringLiteral("A correção precisa ter pelo menos 15 caracteres.")));
  EXPECT_EQ(Record().text("NFSR_CORR_DESCRICAO"), letter.toStdString());

  Exec("UPDATE EMP_NFS_RETORNO SET NFSR_FKNFE_ID = 123, NFSR_FKNFS_ID = NULL WHERE NFSR_ID = ?", {returnId});
  Select(List::NfsEntradas, "CODIGO", returnId);
  op = ScriptedOperator();
  op.Answer(shortText).Cancel();
  EXPECT_FALSE(CorrectionLetter(S()).btnCartaCorrecaoDevClick(Selected(List::NfsEntradas)).Sent);
  prompts = Prompts(op);
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0].text, QStringLiteral("Correção a ser considerada"));
  EXPECT_EQ(prompts[0].value, QString());
  EXPECT_EQ(prompts[1].value, shortText);
  EXPECT_EQ(op.shown()[1].text, QStringLiteral("A correção precisa ter pelo menos 15 caracteres."));
  const erp::Row r = Query("SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_ID = ?", {returnId}).front();
  EXPECT_EQ(r.integer("NFSR_NUM_SEQEVENTO"), 1); // the outgoing letter's, no second one
}

} // namespace pravex::workflows::test
