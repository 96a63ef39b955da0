// Cancelling an authorized note on the issuer session: from its stored XML and by its key, a
// refusal that leaves the records as they were, and a registered cancellation the database refuses
// to record, told to the operator and recorded by the next consultation of the note.
#include "WorkflowFixture.h"

#include "workflows/Cancellation.h"
#include "workflows/CorrectionLetter.h"
#include "workflows/NoteFolders.h"

namespace pravex::workflows::test {
namespace fs = std::filesystem;

namespace {

const QString kTitle = QStringLiteral("WebServices Eventos: Cancelamento");
const QString kFifteen = QStringLiteral("Cliente desistiu"); // 16 characters
const QString kFourteen = QStringLiteral("Pedido errado.");  // 14 characters

} // namespace

class Cancel : public AuthorizedNoteTest {
protected:
  bool OrderExists() { return !dmNFe->EditarPedido(1001).empty(); }
};

TEST_F(Cancel, WithXmlRecordsTheEventRemovesTheOrderPrintsTheEventAndRefusesASecondTime) {
  // A justification of 14 characters is told and brings the box back holding it; 16 are sent.
  op.Answer(kFourteen).Answer(kFifteen);
  const EventOutcome outcome = Cancellation(S()).btnCancXMLClick(Selected(List::NFs));

  ASSERT_TRUE(outcome.Registered) << op.texts().join(QStringLiteral(" | ")).toStdString();
  ASSERT_EQ(op.shown().size(), 3u);
  EXPECT_EQ(op.shown()[0].title, kTitle);
  EXPECT_EQ(op.shown()[0].value, QStringLiteral("Erro de digitação da NF-e."));
  EXPECT_EQ(op.shown()[1].kind, ScriptedOperator::Kind::Message);
  EXPECT_EQ(op.shown()[1].text, QStringLiteral("A justificativa deve conter mais de 15 caracteres!"));
  EXPECT_EQ(op.shown()[2].value, kFourteen);
  const erp::Row r = Record();
  EXPECT_EQ(r.text("NFSR_CANCELA_TIPO"), "Cancelamento NFe com XML");
  EXPECT_EQ(r.text("NFSR_CANCELA_CODSTATUS"), "135");
  EXPECT_EQ(r.text("NFSR_CANCELA_PROTOCOLO"), outcome.Protocol);
  EXPECT_EQ(r.text("NFSR_CANCELA_PROTOCOLO").size(), 15u);
  EXPECT_EQ(r.text("NFSR_CANCELA_JUSTIF"), kFifteen.toStdString());
  EXPECT_FALSE(r.isNull("NFSR_CANCELA_DATA"));
  EXPECT_FALSE(r.isNull("NFSR_CANCELA_HORA"));
  EXPECT_FALSE(OrderExists());
  EXPECT_FALSE(Listed(List::Saidas, "CODIGO", 1001));
  EXPECT_TRUE(Listed(List::NFs, "CANCELA_CODSTATUS", QStringLiteral("135")));
  EXPECT_EQ(view.page, pgNFs);
  // The event's printout, written as PDF for the run without a printer.
  const std::string pdf = S().Danfe.ArquivoPDF();
  ASSERT_TRUE(fs::exists(pdf)) << pdf;
  EXPECT_NE(PdfText(pdf).find(outcome.Protocol), std::string::npos);

  op = ScriptedOperator();
  Select(List::NFs, "CODIGO", returnId);
  EXPECT_FALSE(Cancellation(S()).btnCancXMLClick(Selected(List::NFs)).Sent);
  EXPECT_EQ(LastMessage(), "Essa Nota Fiscal já encontra-se permanentemente cancelada!");
  EXPECT_EQ(view.focused.back(), Button::AtualizarNFe);
}

TEST_F(Cancel, ByKeyUpdatesTheNotesRecordAndARefusalLeavesTheRecordsAsTheyWere) {
  const std::string protocol = Record().text("NFSR_RECIBO_PROTOCOLO");
  const auto byKey = [&](const QString& typedProtocol) {
    op = ScriptedOperator();
    op.Yes()
        .Answer(QString::fromStdString(key))
        .Answer(QStringLiteral("1001"))
        .Answer(QString::fromStdString(key.substr(6, 14)))
        .Answer(typedProtocol)
        .Answer(kFifteen)
        .Answer(QStringLiteral("1001"));
    return Cancellation(S()).btnCancCHAVEClick(Selected(List::NFs));
  };
  const std::size_t records = Query("SELECT NFSR_ID FROM EMP_NFS_RETORNO").size();

  const EventOutcome registered = byKey(QString::fromStdString(protocol));
  ASSERT_TRUE(registered.Registered) << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(op.shown()[0].text,
            QStringLiteral("ATENÇÃO! Este cancelamento deve ser utilizado apenas quando não existir\r"
                           "o arquivo \"XML\" e/ou registro da nota no grid \"NF-e\". Deseja prosseguir?"));
  EXPECT_EQ(op.shown()[3].value.toStdString(), key.substr(6, 14));
  EXPECT_EQ(Query("SELECT NFSR_ID FROM EMP_NFS_RETORNO").size(), records);
  EXPECT_EQ(Record().text("NFSR_CANCELA_TIPO"), "Cancelamento NFe pela CHAVE");
  EXPECT_EQ(Record().text("NFSR_CANCELA_CODSTATUS"), "135");
  EXPECT_FALSE(OrderExists());

  // The authority refuses a second cancellation (218): the operator sees it, nothing is touched.
  const erp::Row before = Record();
  const EventOutcome refused = byKey(QString::fromStdString(protocol));
  EXPECT_EQ(refused.StatusCode, 218);
  EXPECT_TRUE(op.texts().contains(QStringLiteral("218 - ") + QString::fromStdString(refused.StatusReason)));
  const erp::Row after = Record();
  for (const char* column : {"NFSR_CANCELA_CODSTATUS", "NFSR_CANCELA_PROTOCOLO", "NFSR_CANCELA_DESCSTATUS",
                             "NFSR_CANCELA_JUSTIF", "NFSR_CANCELA_TIPO"})
    EXPECT_EQ(after.text(column), before.text(column)) << column;
  EXPECT_EQ(Query("SELECT NFSR_ID FROM EMP_NFS_RETORNO").size(), records);
}

TEST_F(Cancel, ByKeyOfANoteWithoutRecordAppendsOneAboveTheLast) {
  const std::string protocol = Record().text("NFSR_RECIBO_PROTOCOLO");
  Exec("DELETE FROM EMP_NFS_RETORNO WHERE NFSR_ID = ?", {returnId});
  const long long last = Query("SELECT COALESCE(MAX(NFSR_ID), 0) AS LAST FROM EMP_NFS_RETORNO").front().integer("LAST");
  op.Yes()
      .Answer(QString::fromStdString(key))
      .Answer(QStringLiteral("77"))
      .Answer(QString::fromStdString(key.substr(6, 14)))
      .Answer(QString::fromStdString(protocol))
      .Answer(kFifteen)
      .Answer(QStringLiteral("1001"));
  ASSERT_TRUE(Cancellation(S()).btnCancCHAVEClick(std::nullopt).Registered)
      << op.texts().join(QStringLiteral(" | ")).toStdString();

  const erp::Rows rows = Query("SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_CHAVEACESSO = ?", {key});
  ASSERT_EQ(rows.size(), 1u);
  const erp::Row& r = rows.front();
  EXPECT_EQ(r.integer("NFSR_ID"), last + 1);
  EXPECT_EQ(r.text("NFSR_NF_NUMERO"), key.substr(25, 9));
  EXPECT_EQ(r.text("NFSR_NF_SERIE"), key.substr(22, 3));
  EXPECT_EQ(r.text("NFSR_NF_MODELO"), "55");
  EXPECT_EQ(r.text("NFSR_NUM_LOTE"), "77");
  EXPECT_EQ(r.text("NFSR_AMBIENTE"), "2");
  EXPECT_EQ(r.text("NFSR_PED_NUMERO"), "1001");
  EXPECT_EQ(r.text("NFSR_CANCELA_CODSTATUS"), "135");
  EXPECT_FALSE(OrderExists());
}

TEST_F(Cancel, AbandonedPromptsSendNothing) {
  op.Cancel();
  EXPECT_FALSE(Cancellation(S()).btnCancXMLClick(Selected(List::NFs)).Sent);
  op.No();
  EXPECT_FALSE(Cancellation(S()).btnCancCHAVEClick(Selected(List::NFs)).Sent);
  EXPECT_TRUE(Record().isNull("NFSR_CANCELA_CODSTATUS"));
  EXPECT_TRUE(OrderExists());
}

TEST_F(Cancel, ARegisteredCancellationTheDatabaseRefusesIsToldWithItsProtocolAndRecordedByTheConsultation) {
  // The database refuses to record the cancellation (an ERP rule of its own).
  Exec("CREATE EXCEPTION E_NO_CANCEL 'cancelamentos bloqueados'");
  Exec("CREATE TRIGGER RETORNO_NO_CANCEL FOR EMP_NFS_RETORNO BEFORE UPDATE AS BEGIN "
       "IF (NEW.NFSR_CANCELA_CODSTATUS = '135') THEN EXCEPTION E_NO_CANCEL; END");
  op.Answer(kFifteen);
  const EventOutcome outcome = Cancellation(S()).btnCancXMLClick(Selected(List::NFs));

  ASSERT_TRUE(outcome.Registered);
  EXPECT_FALSE(outcome.Recorded);
  const QString told = op.texts().last();
  EXPECT_EQ(op.shown().back().kind, ScriptedOperator::Kind::Error);
  EXPECT_TRUE(told.contains(QString::fromStdString(outcome.Protocol))) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("CONSULTAR XML"))) << told.toStdString();
  EXPECT_FALSE(op.waitOverlayOpen());
  // Nothing half-recorded: the record and the order as they were.
  EXPECT_TRUE(Record().isNull("NFSR_CANCELA_CODSTATUS"));
  EXPECT_TRUE(OrderExists());

  Exec("DROP TRIGGER RETORNO_NO_CANCEL");
  op = ScriptedOperator();
  Select(List::NFs, "CODIGO", returnId);
  Consultas().btnConsultarClick(Selected(List::NFs));

  const erp::Row r = Record();
  EXPECT_EQ(r.text("NFSR_CANCELA_CODSTATUS"), "135");
  EXPECT_EQ(r.text("NFSR_CANCELA_PROTOCOLO"), outcome.Protocol);
  EXPECT_EQ(r.text("NFSR_CANCELA_JUSTIF"), kFifteen.toStdString());
  EXPECT_FALSE(OrderExists());
  EXPECT_TRUE(op.texts().last().contains(QString::fromStdString(outcome.Protocol)));
}

} // namespace pravex::workflows::test

namespace pravex::workflows::test {

// The entry list's buttons: a note shown on "Nf-e's de Entradas" (here the demo's note recorded as
// the entry 123's) takes a correction letter through a one-line box and is cancelled with the
// justification typed into an empty box; no order is removed and nothing is printed.
TEST_F(Cancel, OnTheEntryListTheLetterAndTheCancellationAreRecordedAndNoOrderIsRemoved) {
  Exec("UPDATE EMP_NFS_RETORNO SET NFSR_FKNFE_ID = 123, NFSR_FKNFS_ID = NULL WHERE NFSR_ID = ?", {returnId});
  Select(List::NfsEntradas, "CODIGO", returnId);
  fs::remove_all(Home() + "/Arquivos NFe/PDF");

  op.Answer(QStringLiteral("Quantidade correta: 12 caixas"));
  const EventOutcome letter = CorrectionLetter(S()).btnCartaCorrecaoDevClick(Selected(List::NfsEntradas));
  ASSERT_TRUE(letter.Registered) << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(op.shown().front().kind, ScriptedOperator::Kind::Input);
  EXPECT_EQ(op.shown().front().text, QStringLiteral("Correção a ser considerada"));
  erp::Row r = Query("SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_ID = ?", {returnId}).front();
  EXPECT_EQ(r.integer("NFSR_NUM_SEQEVENTO"), 1);
  EXPECT_EQ(r.text("NFSR_CORR_CODSTATUS"), "135");

  op = ScriptedOperator();
  op.Answer(QStringLiteral("Devolução recusada pelo fornecedor"));
  Select(List::NfsEntradas, "CODIGO", returnId);
  const EventOutcome cancelled = Cancellation(S()).btnCancXMLDevClick(Selected(List::NfsEntradas));
  ASSERT_TRUE(cancelled.Registered) << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(op.shown().front().value, QString());
  r = Query("SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_ID = ?", {returnId}).front();
  EXPECT_EQ(r.text("NFSR_CANCELA_CODSTATUS"), "135");
  EXPECT_EQ(r.text("NFSR_CANCELA_TIPO"), "Cancelamento NFe com XML");
  EXPECT_TRUE(OrderExists());
  EXPECT_FALSE(fs::exists(Home() + "/Arquivos NFe/PDF"));
  EXPECT_EQ(view.page, pgNfsEntradas);
}

} // namespace pravex::workflows::test

namespace pravex::workflows::test {

// A letter registered (135) leaves its answer in the engine; the cancellation that follows fails on
// the workstation: the note's file is missing, the file picked instead holds a note without
// protocol that the authority does not know, so its protocol cannot be consulted and the event
// never leaves. Nothing of the letter's answer may be recorded as the cancellation's.
TEST_F(Cancel, AFailureBeforeTheEventLeavesRecordsNothingOfThePreviousAnswerAndTellsItsReason) {
  op.Answer(QStringLiteral("Endereco de entrega: Rua das Flores, 10"));
  ASSERT_TRUE(CorrectionLetter(S()).btnCartaCorrecaoClick(Selected(List::NFs)).Registered)
      << op.texts().join(QStringLiteral(" | ")).toStdString();

  op = ScriptedOperator();
  Select(List::Saidas, "CODIGO", 1002);
  Emissao().btnGerarClick(Selected(List::Saidas));
  const std::string unsent = InProcessingFolder(Home(), moNFe) + NoteFileName(Order(1002).text("NFS_NF_CHAVEACESSO"));
  ASSERT_TRUE(fs::exists(unsent));
  const std::string stored = ThisMonth(ModelNotesFolder(Home(), moNFe)) + NoteFileName(key);
  fs::rename(stored, stored + ".guardado");

  op = ScriptedOperator();
  op.Answer(QString::fromStdString(unsent)).Answer(kFifteen);
  Select(List::NFs, "CODIGO", returnId);
  const EventOutcome outcome = Cancellation(S()).btnCancXMLClick(Selected(List::NFs));

  EXPECT_FALSE(outcome.Registered);
  EXPECT_EQ(outcome.StatusCode, 0);
  const erp::Row r = Record();
  EXPECT_TRUE(r.isNull("NFSR_CANCELA_CODSTATUS")) << r.text("NFSR_CANCELA_CODSTATUS");
  EXPECT_TRUE(r.isNull("NFSR_CANCELA_DESCSTATUS"));
  EXPECT_EQ(r.text("NFSR_CORR_CODSTATUS"), "135");
  EXPECT_TRUE(OrderExists());
  EXPECT_TRUE(Listed(List::NFs, "CODIGO", returnId));
  const QString told = op.texts().last();
  EXPECT_TRUE(told.startsWith(QStringLiteral("O evento não foi enviado à SEFAZ: "))) << told.toStdString();
  EXPECT_FALSE(told.contains(QStringLiteral("pode ter registrado"))) << told.toStdString();
  EXPECT_FALSE(op.waitOverlayOpen());
}

// On a machine without a printer the registered cancellation's printout is saved as PDF and offered;
// the cancellation is recorded all the same.
TEST_F(Cancel, WithoutAPrinterTheEventIsSavedAsPdfAndOffered) {
  S().Danfe.PrintToPdf = false;
  std::vector<std::pair<std::string, QString>> offered;
  S().Danfe.SavedWithoutPrinter = [&](const std::string& file, const QString& document) {
    offered.emplace_back(file, document);
  };
  op.Answer(kFifteen);
  const EventOutcome outcome = Cancellation(S()).btnCancXMLClick(Selected(List::NFs));
  ASSERT_TRUE(outcome.Registered) << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(outcome.Recorded);
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].second, QStringLiteral("evento"));
  ASSERT_TRUE(fs::exists(offered[0].first)) << offered[0].first;
  EXPECT_NE(PdfText(offered[0].first).find(outcome.Protocol), std::string::npos);
  EXPECT_EQ(Record().text("NFSR_CANCELA_CODSTATUS"), "135");
}

// A registered cancellation from the XML attaches the protocol to the note's file beside it, as
// "Adicionar nfeProc ao XML" does.
TEST_F(Cancel, ARegisteredCancellationAttachesTheProtocolToTheNotesFile) {
  const std::string proc = ThisMonth(ModelNotesFolder(Home(), moNFe)) + key + "-procNfe.xml";
  ASSERT_FALSE(fs::exists(proc));
  op.Answer(kFifteen);
  ASSERT_TRUE(Cancellation(S()).btnCancXMLClick(Selected(List::NFs)).Registered)
      << op.texts().join(QStringLiteral(" | ")).toStdString();
  ASSERT_TRUE(fs::exists(proc)) << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_NE(ReadFile(proc).find("<nProt>"), std::string::npos);
  EXPECT_TRUE(view.log.contains(QStringLiteral("Arquivo gravado em: ") + QString::fromStdString(proc)));
}

} // namespace pravex::workflows::test
