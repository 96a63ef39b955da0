// The main road on the issuer session: an order of "Saídas" generated and sent, generated only
// and sent later from "Xml Saídas", rejected, refused, stopped by its composer, consulted.
#include "WorkflowFixture.h"

#include "composition/Messages.h"
#include "engine/core/EDFeException.h"
#include "workflows/NoteFolders.h"
#include "workflows/RecordTexts.h"

namespace pravex::workflows::test {
namespace fs = std::filesystem;

// Tests drive the Emissao workflow of the issuer session on demo orders 1001 and 1002. They judge
// it by what it leaves in the order row of EMP_NFS, the return rows of EMP_NFS_RETORNO, the number
// counter in EMP_CONF_NFE and EMP_NFS_INF_ADICIONAIS, by the files in the model, in-processing and
// authorized folders, and by the page the view ends on. Failures are provoked from outside:
// triggers refusing inserts, edited order or address rows, removed files, PDF printing turned off,
// or Start given options such as "http500". Every helper needs Start to have run, and
// AuthorizedFile looks only in the current month's folder.
class Emission : public WorkflowTest {
protected:
  // Read from the configuration row; each authorized note raises it by one.
  long long NFeCounter() { return Query("SELECT CONF_NFE_NUMERO_FINAL FROM EMP_CONF_NFE").front().integer("CONF_NFE_NUMERO_FINAL"); }
  void GenerateAndSend(long long order) {
    Select(List::Saidas, "CODIGO", order);
    // A new Emissao is built for each press.
    Emissao().btnGerarEnviarNFeClick(Selected(List::Saidas));
  }
  std::string InfAdic(long long id) {
    const erp::Rows rows = Query("SELECT INFADIC_INFCOMPL FROM EMP_NFS_INF_ADICIONAIS WHERE INFADIC_ID = ?", {id});
    // An empty string when the id has no row, so a missing link compares as empty.
    return rows.empty() ? std::string() : rows.front().text("INFADIC_INFCOMPL");
  }
  // The press must end in EDFeException with this text; any other exception escapes into the test.
  void GenerateAndSendExpectingPrinterFailure(long long order) {
    Select(List::Saidas, "CODIGO", order);
    try {
      Emissao().btnGerarEnviarNFeClick(Selected(List::Saidas));
      // FAIL returns only from this helper, so the calling test goes on with its checks.
      FAIL() << "printing without a printer must fail";
    } catch (const EDFeException& e) {
      EXPECT_STREQ(e.what(), "Não há impressora instalada!");
    }
  }
  std::string AuthorizedFile(const std::string& key) {
    // Expected in the current month's authorized folder, under the note file name.
    return ThisMonth(AuthorizedFolder(Home(), moNFe)) + NoteFileName(key);
  }
};

TEST_F(Emission, GenerateAndSendAuthorizesAndRecordsTheOrderAndItsReturnRecord) {
  Start();
  // Taken before the press, so the checks can expect exactly one more number.
  const long long before = NFeCounter();
  GenerateAndSend(1001);

  const erp::Row order = Order(1001);
  const std::string key = order.text("NFS_NF_CHAVEACESSO");
  ASSERT_EQ(key.size(), 44u) << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(NFeCounter(), before + 1);
  char number[24];
  // The number is zero-padded to nine digits; a counter of 41 before gives "000000042".
  std::snprintf(number, sizeof number, "%09lld", before + 1);
  EXPECT_EQ(order.text("NFS_NF_NUM"), number);
  EXPECT_EQ(order.text("NFS_NF_MOD"), "55");
  EXPECT_EQ(order.text("NFS_NF_MSG"), "Pedido Vinculado");
  EXPECT_EQ(order.text("NFS_NF_RET"), "Autorizado o uso da NF-e");
  EXPECT_EQ(order.text("NFS_NF_CNF").size(), 8u);
  // Characters 35 to 42 of the key are the order's eight-character random code.
  EXPECT_EQ(key.substr(35, 8), order.text("NFS_NF_CNF"));

  const erp::Rows records = ReturnRecords(1001);
  ASSERT_EQ(records.size(), 1u);
  const erp::Row& r = records.front();
  EXPECT_EQ(r.text("NFSR_CHAVEACESSO"), key);
  EXPECT_EQ(r.text("NFSR_RECIBO_CODSTATUS"), "100");
  EXPECT_EQ(r.text("NFSR_RECIBO_DESCSTATUS"), "Autorizado o uso da NF-e");
  EXPECT_EQ(r.text("NFSR_RECIBO_PROTOCOLO").size(), 15u);
  EXPECT_EQ(r.text("NFSR_AMBIENTE"), "HOMOLOGAÇÃO");
  EXPECT_EQ(r.text("NFSR_NF_MODELO"), "55");
  EXPECT_EQ(r.text("NFSR_NF_NUMERO"), number);
  EXPECT_EQ(r.text("NFSR_NUM_LOTE"), "1001");
  // The order number is zero-padded to six digits, so 1001 becomes "001001".
  EXPECT_EQ(r.text("NFSR_PED_NUMERO"), "001001");
  EXPECT_EQ(r.text("NFSR_ASSINATURA"), "Assinatura Válida");
  EXPECT_EQ(r.text("NFSR_TIPO"), "SAÍDA");
  EXPECT_FALSE(r.isNull("NFSR_DATA_AUTORIZACAO"));
  EXPECT_FALSE(r.isNull("NFSR_RECIBO_DATA_ENTREGA"));
  EXPECT_FALSE(r.isNull("NFSR_TEMPORESPOSTA"));

  // The additional information of the note is kept and linked to the order.
  const erp::Rows info = Query("SELECT INFADIC_INFCOMPL FROM EMP_NFS_INF_ADICIONAIS WHERE INFADIC_ID = ?",
                               {order.integer("NFS_LK_INFADIC")});
  ASSERT_EQ(info.size(), 1u);
  const std::string stored = ReadFile(AuthorizedFile(key));
  // Only the first 20 characters of the stored additional information are searched for after
  // <infCpl> in the authorized file.
  EXPECT_NE(stored.find("<infCpl>" + info.front().text("INFADIC_INFCOMPL").substr(0, 20)), std::string::npos);

  // The authorized note: an nfeProc valid against the official schema, its signature verifiable.
  EXPECT_EQ(SchemaErrors(AuthorizedFile(key), "procNFe_v4.00.xsd"), "");
  EXPECT_TRUE(SignatureVerifies(AuthorizedFile(key)));
  EXPECT_NE(stored.find("<nProt>" + r.text("NFSR_RECIBO_PROTOCOLO") + "</nProt>"), std::string::npos);
  EXPECT_TRUE(fs::exists(Home() + "/Arquivos NFe/PDF/" + key + "-nfe.pdf"));

  // The order left "Saídas"; the notes page is in front with the answer in the panes.
  EXPECT_EQ(view.page, pgNFs);
  // The authorized order no longer shows in "Saídas", and the notes list shows its key.
  EXPECT_FALSE(Listed(List::Saidas, "CODIGO", 1001));
  EXPECT_TRUE(Listed(List::NFs, "CHAVE_NOTA", QString::fromStdString(key)));
}

TEST_F(Emission, GenerateLeavesTwoFilesAndAStatusZeroRecordThatSendXmlSends) {
  Start();
  Select(List::Saidas, "CODIGO", 1002);
  // Generate only: nothing goes to the authority.
  Emissao().btnGerarClick(Selected(List::Saidas));
  const std::string key = Order(1002).text("NFS_NF_CHAVEACESSO");
  ASSERT_EQ(key.size(), 44u) << op.texts().join(QStringLiteral(" | ")).toStdString();
  // Two copies: one in this month's model folder, one in the in-processing folder.
  EXPECT_TRUE(fs::exists(ThisMonth(ModelNotesFolder(Home(), moNFe)) + NoteFileName(key)));
  EXPECT_TRUE(fs::exists(InProcessingFolder(Home(), moNFe) + NoteFileName(key)));
  erp::Rows records = ReturnRecords(1002);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text("NFSR_RECIBO_CODSTATUS"), "0");
  EXPECT_EQ(records[0].text("NFSR_RECIBO_DESCSTATUS"), "XML gerado e não enviado");
  EXPECT_EQ(Order(1002).text("NFS_NF_RET"), "XML gerado e não enviado");
  EXPECT_EQ(view.page, pgXmlSaidas);

  const std::string generatedInfo = InfAdic(Order(1002).integer("NFS_LK_INFADIC"));
  // The status-0 record is selected in "Xml Saídas" by its NFSR_ID.
  Select(List::XmlSaidas, "CODIGO", records[0].integer("NFSR_ID"));
  Emissao().btnEnviarClick(Selected(List::XmlSaidas));
  records = ReturnRecords(1002);
  // Sending adds a second record and keeps the status-0 one, so index 1 is the new record.
  ASSERT_EQ(records.size(), 2u) << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(records[1].text("NFSR_CHAVEACESSO"), key);
  EXPECT_EQ(records[1].text("NFSR_RECIBO_CODSTATUS"), "100");
  // The note sent from its file gives the record its number, labels and additional information.
  EXPECT_EQ(records[1].text("NFSR_NF_NUMERO"), Order(1002).text("NFS_NF_NUM"));
  EXPECT_EQ(records[1].text("NFSR_TIPO"), "SAÍDA");
  EXPECT_EQ(records[1].text("NFSR_FINALIDADE"), records[0].text("NFSR_FINALIDADE"));
  // The additional information linked to the order is the same after sending as it was after
  // generation.
  EXPECT_EQ(InfAdic(Order(1002).integer("NFS_LK_INFADIC")), generatedInfo);
  EXPECT_FALSE(generatedInfo.empty());
  EXPECT_EQ(Order(1002).text("NFS_NF_RET"), "Autorizado o uso da NF-e");
  EXPECT_EQ(SchemaErrors(AuthorizedFile(key), "procNFe_v4.00.xsd"), "");
  EXPECT_EQ(view.page, pgNFs);
}

// The generated note's key and random code are written with the outcome, in its one transaction: an
// outcome the database refuses still leaves them on the order, with the failure, and the next
// generation reuses them.
TEST_F(Emission, AGeneratedNoteWhoseOutcomeTheDatabaseRefusesKeepsItsKeyAndCode) {
  Start();
  Exec("CREATE EXCEPTION E_NO_RECORD 'registros bloqueados'");
  // Every insert into the return records fails, so generation cannot write its outcome row.
  Exec("CREATE TRIGGER RETORNO_NO_INSERT FOR EMP_NFS_RETORNO BEFORE INSERT AS BEGIN EXCEPTION E_NO_RECORD; END");
  Select(List::Saidas, "CODIGO", 1002);
  Emissao().btnGerarClick(Selected(List::Saidas));
  const erp::Row refused = Order(1002);
  const std::string key = refused.text("NFS_NF_CHAVEACESSO");
  ASSERT_EQ(key.size(), 44u) << op.texts().join(QStringLiteral(" | ")).toStdString();
  // Key and code are still left on the order and agree with each other.
  EXPECT_EQ(key.substr(35, 8), refused.text("NFS_NF_CNF"));
  // The failure text is stored on the order.
  EXPECT_NE(refused.text("NFS_NF_RET").find("registros bloqueados"), std::string::npos) << refused.text("NFS_NF_RET");
  EXPECT_TRUE(ReturnRecords(1002).empty());
  // The generated file stays in processing for the next attempt.
  EXPECT_TRUE(fs::exists(InProcessingFolder(Home(), moNFe) + NoteFileName(key)));

  // With the trigger gone, the next generation writes its row under the same key.
  Exec("DROP TRIGGER RETORNO_NO_INSERT");
  Select(List::Saidas, "CODIGO", 1002);
  Emissao().btnGerarClick(Selected(List::Saidas));
  const erp::Rows records = ReturnRecords(1002);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text("NFSR_CHAVEACESSO"), key);
  EXPECT_EQ(Order(1002).text("NFS_NF_CHAVEACESSO"), key);
  EXPECT_EQ(Order(1002).text("NFS_NF_RET"), "XML gerado e não enviado");
}

TEST_F(Emission, AStoredXmlThatIsGoneIsRecordedAsAFailureKeepingTheKey) {
  Start();
  Select(List::Saidas, "CODIGO", 1002);
  Emissao().btnGerarClick(Selected(List::Saidas));
  const std::string key = Order(1002).text("NFS_NF_CHAVEACESSO");
  ASSERT_EQ(key.size(), 44u);
  // Only the model-folder copy is removed; sending from "Xml Saídas" then fails to find it.
  fs::remove(ThisMonth(ModelNotesFolder(Home(), moNFe)) + NoteFileName(key));
  Select(List::XmlSaidas, "CODIGO", ReturnRecords(1002)[0].integer("NFSR_ID"));
  Emissao().btnEnviarClick(Selected(List::XmlSaidas));
  const erp::Row order = Order(1002);
  // The failure is recorded on the order with a "0 - " prefix and the order number.
  EXPECT_EQ(order.text("NFS_NF_RET"), "0 - XML da nota não encontrado para o pedido 1002");
  EXPECT_EQ(order.text("NFS_NF_CHAVEACESSO"), key);
  // No new return record is added.
  EXPECT_EQ(ReturnRecords(1002).size(), 1u);
}

TEST_F(Emission, RejectionIsRecordedOnTheOrderAndTheNextAttemptReusesNumberAndCode) {
  Start();
  GenerateAndSend(1001);
  // Order 1002 takes the number 1001 already used: the authority rejects it (539).
  Exec("UPDATE EMP_NFS SET NFS_NF_NUM = ?, NFS_NF_MOD = '55', NFS_NF_MSG = 'Pedido Vinculado' WHERE NFS_ID = 1002",
       {Order(1001).text("NFS_NF_NUM")});
  // Read after order 1001 was authorized, so a rejection must leave it unchanged.
  const long long counter = NFeCounter();
  GenerateAndSend(1002);
  erp::Row order = Order(1002);
  // rfind(text, 0) == 0 checks that the stored answer starts with the rejection.
  EXPECT_EQ(order.text("NFS_NF_RET").rfind("539 - Rejeicao: Duplicidade de NF-e com diferenca na Chave de Acesso", 0), 0u)
      << order.text("NFS_NF_RET");
  const std::string key = order.text("NFS_NF_CHAVEACESSO");
  const std::string code = order.text("NFS_NF_CNF");
  // The rejected note stays in processing.
  EXPECT_TRUE(fs::exists(InProcessingFolder(Home(), moNFe) + NoteFileName(key)));
  EXPECT_TRUE(ReturnRecords(1002).empty());
  // The counter does not move, so the rejected attempt kept the number it was given.
  EXPECT_EQ(NFeCounter(), counter);
  // The failed order stays in "Saídas".
  EXPECT_TRUE(Listed(List::Saidas, "CODIGO", 1002));

  // A second attempt on the same order reuses its key and random code, still without taking a new
  // number.
  GenerateAndSend(1002);
  order = Order(1002);
  EXPECT_EQ(order.text("NFS_NF_CHAVEACESSO"), key);
  EXPECT_EQ(order.text("NFS_NF_CNF"), code);
  EXPECT_EQ(NFeCounter(), counter);
}

TEST_F(Emission, RefusalsBeforeAnythingIsWritten) {
  Start();
  const long long counter = NFeCounter();
  // No order selected: the operator is told to select one.
  Unselect(List::Saidas);
  EXPECT_THROW(Emissao().btnGerarEnviarNFeClick(Selected(List::Saidas)), SilentAbort);
  EXPECT_EQ(LastMessage(), "Selecione um pedido.");

  // An order linked to an NFC-e in NF-e mode.
  Exec("UPDATE EMP_NFS SET NFS_NF_NUM = '000000007', NFS_NF_MOD = '65' WHERE NFS_ID = 1001");
  // The page is set back to "Saídas", so the later switch to the notes page comes from the refusal
  // itself.
  view.page = pgSaidas;
  Select(List::Saidas, "CODIGO", 1001);
  EXPECT_THROW(Emissao().btnGerarEnviarNFeClick(Selected(List::Saidas)), SilentAbort);
  EXPECT_EQ(LastMessage(), "Atenção: Esse pedido está vinculado a uma NFC-e! Favor altere o modo de emissão atual e "
                           "tente novamente.");
  EXPECT_EQ(view.page, pgNFs);
  // Key, counter and return records are untouched by the refusal.
  EXPECT_TRUE(Order(1001).text("NFS_NF_CHAVEACESSO").empty());
  EXPECT_EQ(NFeCounter(), counter);
  EXPECT_TRUE(ReturnRecords(1001).empty());
}

TEST_F(Emission, ComposerStopLeavesOnlyTheReservedNumber) {
  Start();
  const long long counter = NFeCounter();
  // A three-character CEP on the customer's address makes the composer stop with kRecipientCep.
  Exec("UPDATE ENT_END SET ENTE_CEP = '123' WHERE ENTE_FKENT_ID = (SELECT NFS_FKCLIENTE_ID FROM EMP_NFS WHERE NFS_ID = 1001)");
  GenerateAndSend(1001);
  EXPECT_EQ(LastMessage(), composition::msg::kRecipientCep);
  const erp::Row order = Order(1001);
  // The number was reserved before the composer ran: the counter rose by one and the order holds
  // the number, but no key or answer.
  EXPECT_EQ(NFeCounter(), counter + 1);
  EXPECT_EQ(order.text("NFS_NF_MSG"), "Pedido Vinculado");
  EXPECT_FALSE(order.text("NFS_NF_NUM").empty());
  EXPECT_TRUE(order.text("NFS_NF_CHAVEACESSO").empty());
  EXPECT_TRUE(order.text("NFS_NF_RET").empty());
  EXPECT_TRUE(ReturnRecords(1001).empty());
  // The view stays on "Saídas".
  EXPECT_EQ(view.page, pgSaidas);
}

TEST_F(Emission, AMissingPrinterDoesNotUndoTheAuthorization) {
  Start();
  // With PDF printing off, the DANFE goes to a printer, and the press fails on the missing
  // printer.
  S().Danfe.PrintToPdf = false;
  Select(List::Saidas, "CODIGO", 1001);
  try {
    Emissao().btnGerarEnviarNFeClick(Selected(List::Saidas));
    FAIL() << "printing without a printer must fail";
  } catch (const EDFeException& e) {
    EXPECT_STREQ(e.what(), "Não há impressora instalada!");
  }
  // The authorization and its status-100 record remain after the printing failure.
  EXPECT_EQ(Order(1001).text("NFS_NF_RET"), "Autorizado o uso da NF-e");
  ASSERT_EQ(ReturnRecords(1001).size(), 1u);
  EXPECT_EQ(ReturnRecords(1001)[0].text("NFSR_RECIBO_CODSTATUS"), "100");
}

TEST_F(Emission, AnAuthorizedOrderIsNeverSentAgainAndTheListsFollowAfterAPrinterFailure) {
  Start();
  S().Danfe.PrintToPdf = false;
  GenerateAndSendExpectingPrinterFailure(1001);
  // The lists were refreshed although the printer failed: the order left "Saídas".
  for (List list : {List::Saidas, List::XmlSaidas, List::NFs})
    EXPECT_NE(std::find(view.refreshed.begin(), view.refreshed.end(), list), view.refreshed.end());
  EXPECT_FALSE(Listed(List::Saidas, "CODIGO", 1001));
  const std::string key = Order(1001).text("NFS_NF_CHAVEACESSO");

  // The same row pressed again (a list not yet refreshed on another screen): refused, nothing written.
  EXPECT_THROW(Emissao().btnGerarEnviarNFeClick(Selected(List::Saidas)), SilentAbort);
  EXPECT_EQ(LastMessage(), "Este pedido já possui NF-e autorizada (chave " + key + "): ela não será enviada de novo.");
  EXPECT_EQ(Order(1001).text("NFS_NF_RET"), "Autorizado o uso da NF-e");
  EXPECT_EQ(ReturnRecords(1001).size(), 1u);
  // No in-processing file, so nothing was generated again.
  EXPECT_FALSE(fs::exists(InProcessingFolder(Home(), moNFe) + NoteFileName(key)));
}

TEST_F(Emission, AsynchronousSendRecordsTheBatchResult) {
  // Started with the option "async-105=1"; Sincrono false sends through the asynchronous path.
  Start({"async-105=1"}, "");
  S().Settings().Sincrono = false;
  GenerateAndSend(1001);
  const erp::Rows records = ReturnRecords(1001);
  ASSERT_EQ(records.size(), 1u) << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(records[0].text("NFSR_RECIBO_CODSTATUS"), "100");
  EXPECT_EQ(records[0].text("NFSR_RECIBO_PROTOCOLO").size(), 15u);
  EXPECT_EQ(Order(1001).text("NFS_NF_RET"), "Autorizado o uso da NF-e");
}

TEST_F(Emission, ConsultingAPendingXmlRecordsItOnlyWhenTheAuthorityKnowsIt) {
  // Started with "http500", so sending fails and the note stays pending.
  Start({"http500"});
  GenerateAndSend(1001);
  erp::Row order = Order(1001);
  // The failure is recorded on the order with a "0 - " prefix.
  ASSERT_EQ(order.text("NFS_NF_RET").rfind("0 - ", 0), 0u) << order.text("NFS_NF_RET");
  const std::string key = order.text("NFS_NF_CHAVEACESSO");
  ASSERT_TRUE(fs::exists(InProcessingFolder(Home(), moNFe) + NoteFileName(key)));
  // The session is reopened against a new instance started without options, its table written to
  // the home folder.
  sim.reset();
  sim = std::make_unique<pravex::test::SefazSim>();
  sim->WriteTable(Home());
  OpenSession();

  // Unknown to the authority: the answer is shown, nothing is recorded.
  Select(List::Saidas, "CODIGO", 1001);
  Emissao().Btn_ConsultarXmlPedidoClick(Selected(List::Saidas));
  EXPECT_TRUE(ReturnRecords(1001).empty());
  // An unknown note shows an empty protocol and records nothing.
  EXPECT_EQ(LastMessage(), "Protocolo: ");

  // Authorized meanwhile (its answer lost on the way): the consultation records it.
  NFeEngine& engine = S().Engine();
  // The pending file is sent through the engine directly so the authority knows it while the ERP
  // does not. The list is cleared before and after, so the consultation starts from an empty list.
  engine.NotasFiscais().Clear();
  engine.NotasFiscais().LoadFromFile(InProcessingFolder(Home(), moNFe) + NoteFileName(key));
  engine.Enviar("1", false, true);
  engine.NotasFiscais().Clear();
  Select(List::Saidas, "CODIGO", 1001);
  Emissao().Btn_ConsultarXmlPedidoClick(Selected(List::Saidas));
  const erp::Rows records = ReturnRecords(1001);
  ASSERT_EQ(records.size(), 1u) << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(records[0].text("NFSR_RECIBO_CODSTATUS"), "100");
  EXPECT_EQ(records[0].text("NFSR_PED_NUMERO"), "001001");
  EXPECT_EQ(records[0].text("NFSR_NF_NUMERO"), Order(1001).text("NFS_NF_NUM"));
  // The consultation records a response time of "0".
  EXPECT_EQ(records[0].text("NFSR_TEMPORESPOSTA"), "0");
  EXPECT_EQ(view.page, pgNFs);
}

} // namespace pravex::workflows::test

namespace pravex::workflows::test {

// The deadline of a generated NFC-e, checked on the selected row of "Xml Saídas".
TEST_F(Emission, DeadlineOfAGeneratedNFCe) {
  Start();
  Select(List::Saidas, "CODIGO", 1002);
  Emissao().btnGerarClick(Selected(List::Saidas));
  // The NFSR_ID of the status-0 record that every case rewrites.
  const long long record = ReturnRecords(1002).at(0).integer("NFSR_ID");
  // Each case sets the record's age in minutes, its status text, whether the engine is in offline
  // mode, the expected result, and the message expected on refusal.
  struct Case {
    int minutesAgo;
    const char* status;
    bool offline;
    bool passes;
    const char* message;
  };
  const char* kOffline24h = "NFC-e \"OffLine\" - Envie o XML dentro de 24h";
  for (const Case& c : {
           // One minute of a plain generated XML passes; ten minutes is past the five minutes its
           // message names. 600 minutes on an offline NFC-e is within the 24 hours (1440 minutes),
           // 1500 is not, and offline mode refuses even a one-minute record.
           Case{1, "XML gerado e não enviado", false, true, ""},
           Case{10, "XML gerado e não enviado", false, false,
                "O prazo limite para emissão do \"XML - NFC-e\" é de 05 minutos, e este encontra-se esgotado."},
           Case{600, kOffline24h, false, true, ""},
           Case{1500, kOffline24h, false, false,
                "Esta NFC-e(Offline) encontra-se fora do prazo máximo de emissão(24h)!"},
           Case{1, "XML gerado e não enviado", true, false,
                "ATENÇÃO: EMISSÃO = OFFLINE! - Verifique a conexão com a internet e altere a \"Forma de Emissão\"."},
       }) {
    SCOPED_TRACE(c.minutesAgo);
    // The record's moment on the session's clock, which is the one the program records with.
    const DateTime now = S().Now();
    // minutesAgo * 60LL computes in long long; 1500 minutes becomes 90000 seconds before now.
    const DateTime then = DateTime::fromWallSeconds(now.wallSeconds() - c.minutesAgo * 60LL);
    Exec("UPDATE EMP_NFS_RETORNO SET NFSR_RECIBO_DESCSTATUS = ?, NFSR_RECIBO_DATA_ENTREGA = ?, "
         "NFSR_RECIBO_HORA_ENTREGA = ? WHERE NFSR_ID = ?",
         {std::string(c.status), DateValue(DateText(then)), TimeValue(TimeText(then)), record});
    Select(List::XmlSaidas, "CODIGO", record);
    // The form of emission is set for each case, so an earlier offline case does not carry over.
    S().Engine().Configuracoes().Geral().FormaEmissao = c.offline ? teOffLine : teNormal;
    // The dialog count is taken before the check, so a passing case must add no dialog.
    const int shown = static_cast<int>(op.shown().size());
    EXPECT_EQ(OfflineDeadline(S()).CheckOfflineDeadline(Selected(List::XmlSaidas)), c.passes);
    if (c.passes) {
      EXPECT_EQ(static_cast<int>(op.shown().size()), shown);
    } else {
      EXPECT_EQ(LastMessage(), c.message);
    }
    if (c.offline) {
      // In offline mode the view is switched to the engine configuration page.
      EXPECT_EQ(view.page, pgEngineConfiguracoes);
    }
  }
}

} // namespace pravex::workflows::test
