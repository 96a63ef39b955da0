// The notes of entry on the issuer session: the customer return of "Entradas" sent and recorded, a
// complementary note generated and sent later from "Xml Entradas", a wrong link released, a tampered
// note's signature check, and the roads that could lose an authorization.
#include "WorkflowFixture.h"

#include "support/DemoHome.h"
#include "workflows/EntryEmission.h"
#include "workflows/NoteFolders.h"
#include "workflows/ProtocolAttachment.h"

#include <QRegularExpression>

#include <fstream>

namespace pravex::workflows::test {
namespace fs = std::filesystem;

namespace {

// Must stay equal to the NFE_ID = 123 written into the raw SQL of several tests below, or those
// updates and the trigger would miss the entry these helpers read.
constexpr long long kEntry = 123;

} // namespace

class EntryNotes : public WorkflowTest {
protected:
  // Takes the first row of the configuration table, so it assumes exactly one configuration row;
  // each issued number should raise this value by one.
  long long NFeCounter() {
    return Query("SELECT CONF_NFE_NUMERO_FINAL FROM EMP_CONF_NFE").front().integer("CONF_NFE_NUMERO_FINAL");
  }
  // at(0) throws if the entry is missing, so a test that deletes or renumbers entry 123 fails here
  // rather than on a later assertion.
  erp::Row Entry() { return dmNFe->EditarEntrada(kEntry).at(0); }
  // Ordered by NFSR_ID, so at(0) is the earliest return record of the entry; tests use this to
  // check that a later send updates that same record.
  erp::Rows EntryRecords() {
    return Query("SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_FKNFE_ID = ? ORDER BY NFSR_ID", {kEntry});
  }
  // The return refers to the note of the key given; with none, the operator is asked for it.
  EmissionOutcome GenerateAndSend(const std::string& referenceKey = pravex::test::DemoSaleKey()) {
    // The handler acts on the selected row of the Entradas list, so the entry must be selected
    // before each call.
    Select(List::Entradas, "CODIGO", kEntry);
    return EntryEmission(S()).btnGerarEnviarEntradaClick(Selected(List::Entradas), referenceKey);
  }
  EmissionOutcome Generate(const std::string& referenceKey = pravex::test::DemoSaleKey()) {
    Select(List::Entradas, "CODIGO", kEntry);
    return EntryEmission(S()).btnGerarEntradaClick(Selected(List::Entradas), referenceKey);
  }
  // Joins every text the scripted operator was shown, only to make assertion failures readable.
  std::string Shown() const { return op.texts().join(QStringLiteral(" | ")).toStdString(); }
  // Authorized notes are filed by month, so the path is this month's folder plus the note's file
  // name.
  std::string AuthorizedFile(const std::string& key) {
    return ThisMonth(AuthorizedFolder(Home(), moNFe)) + NoteFileName(key);
  }
};

TEST_F(EntryNotes, CustomerReturnIsSentAuthorizedAndRecordedOnTheEntryAndAsAReturnRecord) {
  Start();
  const long long before = NFeCounter();
  const EmissionOutcome outcome = GenerateAndSend();
  ASSERT_FALSE(outcome.Stopped) << Shown();

  const erp::Row entry = Entry();
  char number[24];
  // The entry takes the next counter value, zero-padded to nine digits: a counter of 41 gives
  // "000000042".
  std::snprintf(number, sizeof number, "%09lld", before + 1);
  EXPECT_EQ(NFeCounter(), before + 1);
  EXPECT_EQ(entry.text("NFE_NF_NUM"), number);
  EXPECT_EQ(entry.text("NFE_NF_MOD"), "55");
  EXPECT_EQ(entry.text("NFE_NF_MSG"), "Pedido Vinculado");
  EXPECT_EQ(entry.text("NFE_NF_RET"), "Autorizado o uso da NF-e");
  const std::string key = entry.text("NFE_NF_CHAVEACESSO");
  ASSERT_EQ(key.size(), 44u);
  EXPECT_EQ(key.substr(35, 8), "12312345"); // the entry's code

  const erp::Rows records = EntryRecords();
  ASSERT_EQ(records.size(), 1u);
  const erp::Row& r = records.front();
  EXPECT_EQ(r.integer("NFSR_ID"), outcome.ReturnId);
  // A null sale link marks this return record as the entry's own note rather than one tied to a
  // sale.
  EXPECT_TRUE(r.isNull("NFSR_FKNFS_ID"));
  EXPECT_EQ(r.text("NFSR_CHAVEACESSO"), key);
  EXPECT_EQ(r.text("NFSR_NF_NUMERO"), number);
  EXPECT_EQ(r.text("NFSR_NF_MODELO"), "55");
  EXPECT_EQ(r.text("NFSR_NF_SERIE"), "1");
  EXPECT_EQ(r.text("NFSR_RECIBO_CODSTATUS"), "100");
  EXPECT_EQ(r.text("NFSR_RECIBO_PROTOCOLO").size(), 15u);
  EXPECT_EQ(r.text("NFSR_NUM_LOTE"), "123");
  EXPECT_EQ(r.text("NFSR_AMBIENTE"), "HOMOLOGAÇÃO");
  EXPECT_EQ(r.text("NFSR_ASSINATURA"), "Assinatura Válida");
  EXPECT_EQ(r.text("NFSR_TIPO"), "ENTRADA");
  EXPECT_EQ(r.text("NFSR_FINALIDADE"), "DEVOLUÇÂO");
  EXPECT_FALSE(r.isNull("NFSR_DATA_AUTORIZACAO"));

  // The nfeProc: valid against the official schema, its signature verifiable, the DANFE in PDF.
  EXPECT_EQ(SchemaErrors(AuthorizedFile(key), "procNFe_v4.00.xsd"), "");
  EXPECT_TRUE(SignatureVerifies(AuthorizedFile(key)));
  // In the NF-e layout, finNFe 4 marks a return note, matching the "DEVOLUÇÂO" purpose recorded
  // above.
  EXPECT_NE(ReadFile(AuthorizedFile(key)).find("<finNFe>4</finNFe>"), std::string::npos);
  EXPECT_TRUE(fs::exists(Home() + "/Arquivos NFe/PDF/" + key + "-nfe.pdf"));

  // After authorization the view moves to the issued-entries page, and the entry leaves the
  // pending list for the issued list, keyed by its access key.
  EXPECT_EQ(view.page, pgNfsEntradas);
  EXPECT_FALSE(Listed(List::Entradas, "CODIGO", kEntry));
  EXPECT_TRUE(Listed(List::NfsEntradas, "CHAVE_NOTA", QString::fromStdString(key)));
}

TEST_F(EntryNotes, TheReturnRefersToTheSaleTheOperatorGivesOfferedTheCustomersAuthorizedNotesFirst) {
  Start();
  // Authorizing a sale for 1001 and one for 1002 lets the test check that the offer lists only the
  // counterpart's notes.
  const std::string sale = Authorize(1001); // a sale to the entry's counterpart
  Authorize(1002);                          // a sale to somebody else
  const long long before = NFeCounter();

  // A key of the wrong length and one with a wrong check digit are asked again; a cancel stops.
  std::string wrongDigit = sale;
  // Changing the last digit always yields a different digit, because 9 wraps to 0 ('7' becomes
  // '8', '9' becomes '0'), so the check digit is always wrong.
  wrongDigit.back() = wrongDigit.back() == '9' ? '0' : static_cast<char>(wrongDigit.back() + 1);
  // Scripted answers are consumed in order: a ten-digit key, then the 44-digit key with the wrong
  // last digit, then a cancel. The first two each bring the invalid-key message, which gives the
  // count of 2 below.
  op.Answer(QStringLiteral("2926011234")).Answer(QString::fromStdString(wrongDigit)).Cancel();
  // An empty reference key makes the emission ask the operator instead of using the demo sale key.
  EXPECT_TRUE(GenerateAndSend("").Stopped);
  const QString invalid =
      QStringLiteral("Atenção: Chave de acesso inválida! Informe os 44 dígitos da chave da NF-e referenciada.");
  EXPECT_EQ(op.texts().count(invalid), 2) << Shown();
  ASSERT_EQ(op.shown().front().kind, ScriptedOperator::Kind::Input);
  EXPECT_EQ(op.shown().front().title, QStringLiteral("NF-e Referenciada"));
  // The first prompt is the input dialog, pre-filled with the most recently authorized sale of the
  // counterpart.
  EXPECT_EQ(op.shown().front().value.toStdString(), sale); // the latest sale comes filled in
  EXPECT_TRUE(op.shown().front().text.contains(QString::fromStdString(sale))) << op.shown().front().text.toStdString();
  EXPECT_FALSE(
      op.shown().front().text.contains(QString::fromStdString(ReturnRecords(1002).at(0).text("NFSR_CHAVEACESSO"))));
  // The last prompt shown carries the wrongly typed key back as its value, so the operator edits
  // it rather than retyping.
  EXPECT_EQ(op.shown().back().value.toStdString(), wrongDigit); // asked again with what was typed
  // Cancelled before any number was taken.
  EXPECT_EQ(NFeCounter(), before);
  EXPECT_TRUE(Entry().isNull("NFE_NF_NUM"));
  EXPECT_EQ(Entry().text("NFE_NF_MSG"), "Pedido Livre");
  EXPECT_TRUE(EntryRecords().empty());
  EXPECT_FALSE(op.waitOverlayOpen());

  // The sale given with the blanks of a printed DANFE: the note refers to it.
  QString spaced;
  // Eleven groups of four digits, each followed by a blank, cover all 44 digits; the emission must
  // strip the blanks before validating.
  for (int i = 0; i < 44; i += 4) spaced += QString::fromStdString(sale.substr(i, 4)) + QLatin1Char(' ');
  op.Answer(spaced);
  ASSERT_FALSE(GenerateAndSend("").Stopped) << Shown();
  EXPECT_EQ(NFeCounter(), before + 1);
  const std::string key = Entry().text("NFE_NF_CHAVEACESSO");
  const std::string xml = ReadFile(AuthorizedFile(key));
  // The reference key appears inside NFref/refNFe exactly as the digits of the sale, without the
  // blanks.
  EXPECT_NE(xml.find("<NFref><refNFe>" + sale + "</refNFe></NFref>"), std::string::npos) << xml.substr(0, 2000);
}

TEST_F(EntryNotes, ComplementaryNoteGeneratedThenSentFromXmlEntradas) {
  Start();
  // Changing the entry's purpose turns the press of "Gerar" into a complementary note.
  Exec("UPDATE EMP_ENTRADA SET NFE_TIPO_FINALIDADE = 'NF-E COMPLEMENTAR' WHERE NFE_ID = 123");
  const EmissionOutcome generated = Generate();
  ASSERT_FALSE(generated.Stopped) << Shown();
  const erp::Rows records = EntryRecords();
  ASSERT_EQ(records.size(), 1u);
  // A generated but unsent note is recorded with status "0" and the "not sent" description, yet it
  // already carries a key and a signature result.
  EXPECT_EQ(records[0].text("NFSR_RECIBO_CODSTATUS"), "0");
  EXPECT_EQ(records[0].text("NFSR_RECIBO_DESCSTATUS"), "XML gerado e não enviado");
  EXPECT_EQ(records[0].text("NFSR_FINALIDADE"), "COMPLEMENTAR");
  EXPECT_EQ(records[0].text("NFSR_ASSINATURA"), "Assinatura Válida");
  // The signature check result is also kept on the session, where later tests read the failure
  // text.
  EXPECT_EQ(S().SignatureResult, "Assinatura Válida");
  const std::string key = records[0].text("NFSR_CHAVEACESSO");
  ASSERT_EQ(key.size(), 44u);
  EXPECT_TRUE(op.texts().contains(
      QString::fromStdString("Arquivo gerado em: " + ThisMonth(ModelNotesFolder(Home(), moNFe)) + NoteFileName(key))))
      << Shown();
  // Generation alone sends the view to the "Xml Entradas" page instead of the issued list.
  EXPECT_EQ(view.page, pgXmlEntradas);
  EXPECT_FALSE(Listed(List::Entradas, "CODIGO", kEntry));

  Select(List::XmlEntradas, "CODIGO", records[0].integer("NFSR_ID"));
  // Sending from "Xml Entradas" reads the stored note of the selected record rather than
  // generating it again.
  const EmissionOutcome sent = EntryEmission(S()).btn_EnviarDevClick(Selected(List::XmlEntradas));
  ASSERT_FALSE(sent.Stopped) << Shown();
  // Still one record: the send updates the generation record instead of inserting a second one.
  const erp::Row r = EntryRecords().at(0); // the generation record, now sent
  EXPECT_EQ(EntryRecords().size(), 1u);
  EXPECT_EQ(r.text("NFSR_RECIBO_CODSTATUS"), "100");
  EXPECT_EQ(r.text("NFSR_RECIBO_DESCSTATUS"), "Autorizado o uso da NF-e");
  EXPECT_EQ(r.text("NFSR_RECIBO_PROTOCOLO").size(), 15u);
  EXPECT_FALSE(r.text("NFSR_RECIBO_NUMERO").empty());
  EXPECT_EQ(r.text("NFSR_NUM_LOTE"), "123");
  EXPECT_EQ(Entry().text("NFE_NF_RET"), "Autorizado o uso da NF-e");
  // "Dados" shows the batch result: its message and its receipt besides the answer.
  const QStringList answer = view.dados.mid(view.dados.lastIndexOf(QStringLiteral("Envio NFe")));
  const QStringList labels = {QStringLiteral("cStat: "), QStringLiteral("xMotivo: "), QStringLiteral("cMsg: "),
                              QStringLiteral("xMsg: "),  QStringLiteral("Recibo: "),  QStringLiteral("Protocolo: ")};
  // The header, three more lines and the six labels make at least ten lines.
  ASSERT_GE(answer.size(), 1 + 3 + labels.size()) << view.dados.join(QLatin1Char('|')).toStdString();
  for (int i = 0; i < labels.size(); ++i)
    EXPECT_TRUE(answer.mid(1).filter(QRegularExpression(QStringLiteral("^") + labels[i])).size() == 1)
        << labels[i].toStdString() << " in " << answer.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(answer.contains(QStringLiteral("Recibo: ") + QString::fromStdString(r.text("NFSR_RECIBO_NUMERO"))));
  EXPECT_TRUE(answer.contains(QStringLiteral("Protocolo: ") + QString::fromStdString(r.text("NFSR_RECIBO_PROTOCOLO"))));
  const std::string stored = ThisMonth(ModelNotesFolder(Home(), moNFe)) + NoteFileName(key);
  EXPECT_EQ(SchemaErrors(stored, "procNFe_v4.00.xsd"), "");
  // finNFe 2 is the complementary purpose in the NF-e layout; the stored file, not the authorized
  // folder, holds the nfeProc here.
  EXPECT_NE(ReadFile(stored).find("<finNFe>2</finNFe>"), std::string::npos);
  EXPECT_TRUE(fs::exists(Home() + "/Arquivos NFe/PDF/" + key + "-nfe.pdf"));
  EXPECT_EQ(view.page, pgNfsEntradas);
  EXPECT_FALSE(Listed(List::XmlEntradas, "CODIGO", r.integer("NFSR_ID")));
  EXPECT_TRUE(Listed(List::NfsEntradas, "CHAVE_NOTA", QString::fromStdString(key)));
}

TEST_F(EntryNotes, AStoredNoteThatIsGoneAndNotChosenLeavesItsGenerationRecordAsItWas) {
  Start();
  ASSERT_FALSE(Generate().Stopped) << Shown();
  const erp::Row generated = EntryRecords().at(0);
  // With its stored file removed, the send falls back to asking the operator to choose a file.
  fs::remove(ThisMonth(ModelNotesFolder(Home(), moNFe)) + NoteFileName(generated.text("NFSR_CHAVEACESSO")));
  Select(List::XmlEntradas, "CODIGO", generated.integer("NFSR_ID"));
  // The queued cancel answers that file choice, so the send stops without touching the record.
  op.Cancel();
  EXPECT_TRUE(EntryEmission(S()).btn_EnviarDevClick(Selected(List::XmlEntradas)).Stopped);
  EXPECT_EQ(op.shown().back().title.toStdString(), "Selecione a NFE - Enviar XML");
  const erp::Row after = EntryRecords().at(0);
  EXPECT_EQ(after.text("NFSR_RECIBO_CODSTATUS"), "0");
  EXPECT_EQ(after.text("NFSR_RECIBO_DESCSTATUS"), "XML gerado e não enviado");
  EXPECT_TRUE(Listed(List::XmlEntradas, "CODIGO", generated.integer("NFSR_ID")));
}

TEST_F(EntryNotes, AnEntryLinkedToANumberOfAnotherNoteIsReleasedAndTakesANewOne) {
  Start();
  // Gives the entry number 777, model 55 and a linked state, while the insert below claims the
  // same number and model for sale 1001 with status 100. The clash is what makes the link wrong.
  Exec("UPDATE EMP_ENTRADA SET NFE_NF_NUM = '000000777', NFE_NF_MOD = '55', NFE_NF_MSG = 'Pedido Vinculado' "
       "WHERE NFE_ID = 123");
  Exec("INSERT INTO EMP_NFS_RETORNO (NFSR_ID, NFSR_FKNFS_ID, NFSR_NF_NUMERO, NFSR_NF_MODELO, NFSR_RECIBO_CODSTATUS) "
       "VALUES (9000, 1001, '000000777', '55', '100')");
  const long long before = NFeCounter();
  const EmissionOutcome refused = GenerateAndSend();
  // The wrong link is released: the number, model and message are cleared, no record is written,
  // and the counter stays where it was.
  EXPECT_TRUE(refused.Stopped);
  EXPECT_EQ(LastMessage(), "Atenção: Vínculo incorreto! Favor tente novamente.");
  EXPECT_EQ(Entry().text("NFE_NF_MSG"), "Pedido Livre");
  EXPECT_TRUE(Entry().isNull("NFE_NF_NUM"));
  EXPECT_TRUE(Entry().isNull("NFE_NF_MOD"));
  EXPECT_TRUE(EntryRecords().empty());
  EXPECT_EQ(NFeCounter(), before);
  EXPECT_FALSE(op.waitOverlayOpen());

  // Pressed again, the entry takes the next number and is issued.
  ASSERT_FALSE(GenerateAndSend().Stopped) << Shown();
  char number[24];
  std::snprintf(number, sizeof number, "%09lld", before + 1);
  EXPECT_EQ(Entry().text("NFE_NF_NUM"), number);
  EXPECT_EQ(EntryRecords().at(0).text("NFSR_RECIBO_CODSTATUS"), "100");
}

TEST_F(EntryNotes, ATamperedNoteIsRecordedWithTheCheckFailureAndTheEngineText) {
  Start();
  // The stored note is altered after it was signed, before its signature is checked.
  view.onFileShown = [](const std::string& file) {
    std::string xml = ReadFile(file);
    const std::size_t at = xml.find("<xNome>CONSTRUTORA ALFA LTDA</xNome>");
    ASSERT_NE(at, std::string::npos);
    // The replacement has the same 36 characters as the original tag and name, so only the signed
    // content changes and the file keeps its length.
    xml.replace(at, 36, "<xNome>CONSTRUTORA BETA LTDA</xNome>");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << xml;
  };
  ASSERT_FALSE(Generate().Stopped) << Shown();
  const std::string result = S().SignatureResult;
  // rfind with position 0 returning 0 checks that the result starts with the failure prefix.
  EXPECT_EQ(result.rfind("Erro: Falha na validação da assinatura da nota: ", 0), 0u) << result;
  EXPECT_TRUE(view.dados.contains(QString::fromStdString(result)));
  // The record keeps what its column holds: "Erro: " and the start of the engine's text.
  EXPECT_EQ(EntryRecords().at(0).text("NFSR_ASSINATURA"), "Erro: Falha na validação da as");
  EXPECT_FALSE(op.texts().contains(QStringLiteral("Assinatura Válida")));
}

TEST_F(EntryNotes, AProtocolIsAttachedToAStoredNoteThatLackedIt) {
  Start();
  ASSERT_FALSE(GenerateAndSend().Stopped) << Shown();
  const std::string key = Entry().text("NFE_NF_CHAVEACESSO");
  // The monthly copy loses its protocol: only the signed note stays.
  const std::string note = ThisMonth(ModelNotesFolder(Home(), moNFe)) + NoteFileName(key);
  const std::string proc = ReadFile(note);
  // end + 6 includes the six characters of "</NFe>", so the rewritten file holds the complete
  // signed NFe element and no protNFe.
  const std::size_t begin = proc.find("<NFe "), end = proc.find("</NFe>");
  ASSERT_NE(begin, std::string::npos);
  std::ofstream(note, std::ios::binary | std::ios::trunc)
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" << proc.substr(begin, end + 6 - begin);
  ASSERT_EQ(ReadFile(note).find("<protNFe"), std::string::npos);

  Select(List::NfsEntradas, "CHAVE_NOTA", key);
  // Returns the path it wrote: this month's folder, then the key, then "-procNfe.xml".
  const std::string written = ProtocolAttachment(S()).AdicionarProtNFeDev(Selected(List::NfsEntradas));
  EXPECT_EQ(written, ThisMonth(ModelNotesFolder(Home(), moNFe)) + key + "-procNfe.xml");
  EXPECT_EQ(SchemaErrors(written, "procNFe_v4.00.xsd"), "");
  EXPECT_TRUE(SignatureVerifies(written));
  // The attached protocol number must be the one recorded at authorization.
  EXPECT_NE(ReadFile(written).find("<nProt>" + EntryRecords().at(0).text("NFSR_RECIBO_PROTOCOLO") + "</nProt>"),
            std::string::npos);
  EXPECT_TRUE(view.log.contains(QString::fromStdString("Arquivo gravado em: " + written)));
}

TEST_F(EntryNotes, AnAnswerLostAfterTheAuthorizationIsRecordedFromTheConsultation) {
  // The "lost-answer" option starts the session so the send's answer is lost after authorization.
  // The record must then come from a situation query, seen as retConsSitNFe in the full return.
  Start({"lost-answer"});
  ASSERT_FALSE(GenerateAndSend().Stopped) << Shown();
  const erp::Rows records = EntryRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text("NFSR_RECIBO_CODSTATUS"), "100");
  EXPECT_EQ(records[0].text("NFSR_RECIBO_PROTOCOLO").size(), 15u);
  EXPECT_EQ(Entry().text("NFE_NF_RET"), "Autorizado o uso da NF-e");
  EXPECT_TRUE(view.retornoCompleto.contains(QStringLiteral("retConsSitNFe"))) << "settled by a consultation";
}

TEST_F(EntryNotes, ARefusedRecordAfterTheAuthorizationIsSettledByTheNextPress) {
  Start();
  // The database refuses the return record of this entry once the authority has authorized it.
  Exec("CREATE EXCEPTION NO_RECORD 'registro recusado'");
  // The trigger raises the exception on any insert for entry 123, so the authorization happens but
  // its return record cannot be written.
  Exec("CREATE TRIGGER REFUSE_ENTRY_RECORD FOR EMP_NFS_RETORNO BEFORE INSERT AS BEGIN "
       "IF (NEW.NFSR_FKNFE_ID = 123) THEN EXCEPTION NO_RECORD; END");
  const long long before = NFeCounter();
  // The database error propagates out of the press instead of becoming a stopped outcome, yet the
  // entry already holds its key.
  EXPECT_ANY_THROW(GenerateAndSend());
  EXPECT_TRUE(EntryRecords().empty());
  const std::string key = Entry().text("NFE_NF_CHAVEACESSO");
  ASSERT_EQ(key.size(), 44u);

  // Pressed again: the number and key are the entry's; the authority's duplicity is resolved by
  // consulting the key, and the original authorization is recorded.
  Exec("DROP TRIGGER REFUSE_ENTRY_RECORD");
  // With the trigger dropped, the second press reuses the entry's number and key; the counter
  // rises by one over both presses, not two.
  const EmissionOutcome again = GenerateAndSend();
  ASSERT_FALSE(again.Stopped) << again.Failure << " | " << Entry().text("NFE_NF_RET") << " | " << Shown();
  EXPECT_EQ(NFeCounter(), before + 1);
  EXPECT_EQ(Entry().text("NFE_NF_CHAVEACESSO"), key);
  const erp::Rows records = EntryRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text("NFSR_RECIBO_CODSTATUS"), "100");
  EXPECT_EQ(records[0].text("NFSR_RECIBO_PROTOCOLO").size(), 15u);
}

TEST_F(EntryNotes, ANoteTheSchemaRefusesIsRecordedOnTheEntryOnly) {
  Start();
  // A three-digit NCM fails the NF-e schema, which is checked before sending.
  Exec("UPDATE EMP_PRODUTO SET PRD_NCM = '123' WHERE PRD_ID = 106");
  EXPECT_TRUE(Generate().Stopped);
  const erp::Row entry = Entry();
  EXPECT_EQ(entry.text("NFE_NF_RET").rfind("Falha na validação dos dados da nota: ", 0), 0u)
      << entry.text("NFE_NF_RET");
  EXPECT_NE(entry.text("NFE_NF_RET").find("NCM"), std::string::npos) << entry.text("NFE_NF_RET");
  const std::string key = entry.text("NFE_NF_CHAVEACESSO");
  ASSERT_EQ(key.size(), 44u);
  // A note refused by the schema stays in the in-processing folder, is not recorded as a return,
  // and the entry stays pending.
  EXPECT_TRUE(fs::exists(InProcessingFolder(Home(), moNFe) + NoteFileName(key)));
  EXPECT_TRUE(EntryRecords().empty());
  EXPECT_TRUE(Listed(List::Entradas, "CODIGO", kEntry));
}

TEST_F(EntryNotes, ARejectionIsRecordedOnTheEntryWhichKeepsItsNumberForTheNextAttempt) {
  Start();
  // The entry's value disagrees with its items: the authority refuses the note.
  Exec("UPDATE EMP_ENTRADA SET NFE_VLRNF = 300 WHERE NFE_ID = 123");
  const long long before = NFeCounter();
  EXPECT_TRUE(GenerateAndSend().Stopped);
  EXPECT_EQ(Entry().text("NFE_NF_RET").rfind("610 - ", 0), 0u) << Entry().text("NFE_NF_RET");
  EXPECT_TRUE(EntryRecords().empty());
  EXPECT_TRUE(Listed(List::Entradas, "CODIGO", kEntry));
  const std::string number = Entry().text("NFE_NF_NUM");

  // 211.53 puts the total back in line with the items, so the retry is authorized.
  Exec("UPDATE EMP_ENTRADA SET NFE_VLRNF = 211.53 WHERE NFE_ID = 123");
  ASSERT_FALSE(GenerateAndSend().Stopped) << Shown();
  // The rejected attempt keeps its number: the retry reuses it, and the counter rises only once.
  EXPECT_EQ(Entry().text("NFE_NF_NUM"), number);
  EXPECT_EQ(NFeCounter(), before + 1);
  EXPECT_EQ(EntryRecords().at(0).text("NFSR_RECIBO_CODSTATUS"), "100");
}

TEST_F(EntryNotes, RefusedBeforeAnythingIsTaken) {
  Start();
  const long long before = NFeCounter();
  // "Xml Entradas": a voided number is never sent.
  erp::lists::ListRow voided({{QStringLiteral("NFE_ID"), QVariant::fromValue(kEntry)},
                              {QStringLiteral("CODIGO"), QVariant::fromValue(1LL)},
                              {QStringLiteral("COD_INUT"), QStringLiteral("102")}});
  // A row carrying this COD_INUT is refused before anything is sent; ReturnId 0 means no return
  // record was produced.
  EXPECT_EQ(EntryEmission(S()).btn_EnviarDevClick(voided).ReturnId, 0);
  EXPECT_EQ(LastMessage(), "Essa numeração encontra-se permanentemente inutilizada!");
  // Exactly one button receives focus, the refresh of the row's own list.
  ASSERT_EQ(view.focused.size(), 1u);
  EXPECT_EQ(view.focused[0], Button::AtualizarXMLEntradas); // the "ATUALIZAR" of its own list
  // "Entradas": an entry of value zero.
  erp::lists::ListRow zero(
      {{QStringLiteral("CODIGO"), QVariant::fromValue(kEntry)}, {QStringLiteral("VALOR"), QStringLiteral("0")}});
  EntryEmission(S()).btnGerarEnviarEntradaClick(zero);
  EXPECT_EQ(LastMessage(), "ATENÇÃO: Pedido com valor menor ou igual a R$ 0,00! Favor corrigir e tentar novamente.");
  EXPECT_EQ(NFeCounter(), before);
  EXPECT_TRUE(Entry().isNull("NFE_NF_NUM"));
}

} // namespace pravex::workflows::test
