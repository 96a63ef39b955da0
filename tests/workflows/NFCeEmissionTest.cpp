// The main road in NFC-e mode: an order issued as a consumer invoice and authorized, denied, issued
// off line and sent later, and refused before any number is taken.
#include "WorkflowFixture.h"

#include "workflows/RecordTexts.h"

#include "engine/ssl/DFeSSLLoaded.h"
#include "engine/webservices/HttpTransport.h"
#include "engine/xml/TextoXml.h"
#include "support/CommandOutput.h"
#include "workflows/NoteFolders.h"
#include "workflows/OfflineDeadline.h"


namespace pravex::workflows::test {
namespace fs = std::filesystem;

namespace {

using pravex::test::CommandOutput;

} // namespace

class NFCeEmission : public WorkflowTest {
protected:
  void StartNFCe(const std::vector<std::string>& scenarios = {}, const std::string& settings = {}) {
    Start(scenarios, "\n[Geral]\nTipo de Emissão=1\n" + settings);
    // The CSC id and value go in after Start and before OpenSession. The version-2 QR-code test
    // registers exactly this pair as "csc=1:CSC-DE-TESTE-0001" for its matching case.
    Exec("UPDATE EMP_CONF_NFE SET CONF_NFCE_CSC_ID = '1', CONF_NFCE_CSC = 'CSC-DE-TESTE-0001'");
    OpenSession();
    ASSERT_EQ(S().Model(), moNFCe);
  }
  // Reads the last NFC-e number taken from the company settings. Tests read it before and after a
  // send to tell whether a number was consumed: 41 before an authorized send must become 42 after
  // it, and a refusal must leave 41.
  long long NFCeCounter() {
    return Query("SELECT CONF_NFCE_NUMERO_FINAL FROM EMP_CONF_NFE").front().integer("CONF_NFCE_NUMERO_FINAL");
  }
  // Selects the order by CODIGO in the Saídas list and presses generate-and-send on that
  // selection, which is the path the operator takes.
  void GenerateAndSend(long long order) {
    Select(List::Saidas, "CODIGO", order);
    Emissao().btnGerarEnviarNFeClick(Selected(List::Saidas));
  }
  // The DANFE PDF written for a key lives under the NFC-e files folder of the test home and is
  // named after the 44-digit key.
  std::string Receipt(const std::string& key) { return Home() + "/Arquivos NFCe/PDF/" + key + "-nfe.pdf"; }
  // The monthly folder is that of the moment this runs, read from the local clock, not of the
  // note's own emission date.
  std::string Authorized(const std::string& key) {
    const DateTime now = DateTime::nowLocal();
    return MonthlyFolder(AuthorizedFolder(Home(), moNFCe), now.year, now.month) + NoteFileName(key);
  }
  // Takes the PDF's text with pdftotext in raw order and turns line breaks into spaces. An
  // expected phrase that the layout wraps onto two lines still matches a single find.
  std::string ReceiptText(const std::string& key) {
    std::string t = CommandOutput("pdftotext -raw '" + Receipt(key) + "' -");
    std::replace(t.begin(), t.end(), '\n', ' ');
    return t;
  }
  // Renders the receipt at 300 dpi into one PNG and reads the QR code from it with zbarimg.
  // Dropping the trailing newline makes the result compare equal to the qrCode text of the XML. An
  // empty result means no code was decoded.
  std::string ReceiptQRCode(const std::string& key) {
    const std::string png = Home() + "/receipt";
    CommandOutput("pdftoppm -r 300 -png -singlefile '" + Receipt(key) + "' '" + png + "'");
    std::string code = CommandOutput("zbarimg -q --raw '" + png + ".png' 2>/dev/null");
    if (!code.empty() && code.back() == '\n') code.pop_back();
    return code;
  }
};

TEST_F(NFCeEmission, AuthorizedRecordedWithAValidProcAndItsReceiptPrinted) {
  ASSERT_NO_FATAL_FAILURE(StartNFCe());
  // The counter is read before the send, because an authorized NFC-e must take exactly one number.
  const long long before = NFCeCounter();
  GenerateAndSend(1003);

  const erp::Row order = Order(1003);
  const std::string key = order.text("NFS_NF_CHAVEACESSO");
  // An empty or short key means the emission stopped, so the operator's texts are printed to show
  // why.
  ASSERT_EQ(key.size(), 44u) << op.texts().join(QStringLiteral(" | ")).toStdString();
  // In the 44-digit access key, positions 20 and 21 hold the model: 65 for NFC-e, where an NF-e
  // would carry 55.
  EXPECT_EQ(key.substr(20, 2), "65");
  EXPECT_EQ(NFCeCounter(), before + 1);
  EXPECT_EQ(order.text("NFS_NF_MOD"), "65");
  EXPECT_EQ(order.text("NFS_NF_RET"), "Autorizado o uso da NF-e");
  // Each authorized send leaves exactly one return record, holding status 100 and a 15-character
  // protocol.
  const erp::Rows records = ReturnRecords(1003);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records.front().text("NFSR_NF_MODELO"), "65");
  EXPECT_EQ(records.front().text("NFSR_RECIBO_CODSTATUS"), "100");
  const std::string protocol = records.front().text("NFSR_RECIBO_PROTOCOLO");
  EXPECT_EQ(protocol.size(), 15u);
  // "Dados": the NFC-e's title, the note's status and protocol.
  EXPECT_TRUE(view.dados.contains(QStringLiteral("Envio NFCe"))) << view.dados.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(view.dados.contains(QStringLiteral("cStat: 100")));
  EXPECT_TRUE(view.dados.contains(QStringLiteral("Protocolo: ") + QString::fromStdString(protocol)));

  const std::string file = Authorized(key);
  ASSERT_TRUE(fs::exists(file));
  // An empty string from the schema check means the stored nfeProc has no schema errors.
  EXPECT_EQ(SchemaErrors(file, "procNFe_v4.00.xsd"), "");
  const std::string xml = ReadFile(file);
  // Skipping past "?p=" leaves the pipe-separated parameters of the QR code.
  const std::string qrCode = TextoDoElemento(xml, "qrCode");
  // Version 3 on line, the settings' default: the key, the version and the environment.
  EXPECT_EQ(qrCode.substr(qrCode.find("?p=") + 3), key + "|3|2") << qrCode;

  // The receipt must carry the NFC-e DANFE title, the consult line, the protocol and the
  // consumer's CPF. It must also show the key printed in groups of four digits, checked here by
  // its first two groups.
  ASSERT_TRUE(fs::exists(Receipt(key)));
  const std::string text = ReceiptText(key);
  for (const std::string& expected :
       {std::string("DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA"),
        std::string("Consulte pela Chave de Acesso em"), "Protocolo de Autorização: " + protocol,
        std::string("CONSUMIDOR CPF: 529.982.247-25"), key.substr(0, 4) + " " + key.substr(4, 4)})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  // The code printed on paper must decode to exactly the text stored in the authorized XML.
  EXPECT_EQ(ReceiptQRCode(key), qrCode);
}

TEST_F(NFCeEmission, ABatchTheAuthorityOnlyReceivedIsRecordedWithItsReceiptAndServiceTime) {
  // The authority answers the synchronous send "Lote recebido" and the batch result is polled.
  ASSERT_NO_FATAL_FAILURE(StartNFCe({"sync-103"}));
  GenerateAndSend(1003);
  const erp::Rows records = ReturnRecords(1003);
  // Even with only "Lote recebido" in the first answer, one record ends up with status 100, taken
  // from the polled batch result.
  ASSERT_EQ(records.size(), 1u) << op.texts().join(QStringLiteral(" | ")).toStdString();
  const erp::Row& r = records.front();
  EXPECT_EQ(r.text("NFSR_RECIBO_CODSTATUS"), "100");
  // The batch's receipt, and the authority's average time (seconds) that came with it.
  const std::string receipt = r.text("NFSR_RECIBO_NUMERO");
  // A 15-character receipt number shows that the batch path was taken, not the synchronous one.
  EXPECT_EQ(receipt.size(), 15u);
  EXPECT_TRUE(view.dados.contains(QStringLiteral("Recibo: ") + QString::fromStdString(receipt)))
      << view.dados.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(r.integer("NFSR_TEMPORESPOSTA"), 1); // the stand-in's tMed
}

// The authority checks the hash of a version-2 QR code with the CSC it has on record.
TEST_F(NFCeEmission, QRCodeHashIsCheckedAgainstTheRegisteredCsc) {
  // Each case pairs the CSC the authority has on record with the status expected on the order.
  struct Case {
    const char* registered;
    const char* status;
  };
  for (const Case& c :
       {Case{"csc=1:CSC-DE-TESTE-0001", "Autorizado o uso da NF-e"},
        Case{"csc=1:OUTRO-CSC-0002", "464 - Rejeicao: Codigo de Hash no QR-Code difere do calculado"}}) {
    SCOPED_TRACE(c.registered);
    // VersaoQrCode=2 selects the QR-code version that is hashed with the CSC. The session's CSC is
    // id 1 and CSC-DE-TESTE-0001, so the first case is authorized and the second is rejected with
    // 464.
    ASSERT_NO_FATAL_FAILURE(StartNFCe({c.registered}, "VersaoQrCode=2\n"));
    GenerateAndSend(1003);
    EXPECT_EQ(Order(1003).text("NFS_NF_RET"), c.status);
    // TearDown runs by hand so the next case can Start afresh inside the same test; gtest calls it
    // once more after the body.
    TearDown();
  }
}

// The consumer has left with the receipt of a note whose authorization answer was lost: the
// consultation of its key records the authorization, printed once, with the original protocol.
TEST_F(NFCeEmission, AnswerLostAfterTheAuthorizationIsSettledByConsultingTheKey) {
  ASSERT_NO_FATAL_FAILURE(StartNFCe({"lost-answer"}));
  const long long before = NFCeCounter();
  GenerateAndSend(1003);
  const std::string key = Order(1003).text("NFS_NF_CHAVEACESSO");
  ASSERT_EQ(key.size(), 44u) << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(Order(1003).text("NFS_NF_RET"), "Autorizado o uso da NF-e") << LastMessage();
  const erp::Rows records = ReturnRecords(1003);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records.front().text("NFSR_NF_MODELO"), "65");
  // The number is taken once, even though the first answer was lost and a consultation followed.
  EXPECT_EQ(NFCeCounter(), before + 1);
  ASSERT_TRUE(fs::exists(Authorized(key)));
  // The stored nfeProc must hold the same nProt as the return record, which ties the file to the
  // authorization the consultation found.
  EXPECT_NE(ReadFile(Authorized(key)).find("<nProt>" + records.front().text("NFSR_RECIBO_PROTOCOLO") + "</nProt>"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(Receipt(key)));
}

TEST_F(NFCeEmission, DeniedNoteIsRecordedOnTheOrderAndNotPrinted) {
  ASSERT_NO_FATAL_FAILURE(StartNFCe({"deny"}));
  GenerateAndSend(1003);
  const erp::Row order = Order(1003);
  // Using rfind with position 0 is a prefix test: the status must begin with "302 - ".
  EXPECT_EQ(order.text("NFS_NF_RET").rfind("302 - ", 0), 0u) << order.text("NFS_NF_RET");
  // The denied note still has its key, because the number was taken before the send.
  EXPECT_EQ(order.text("NFS_NF_CHAVEACESSO").size(), 44u);
  // A denial leaves no return record and no receipt PDF.
  EXPECT_TRUE(ReturnRecords(1003).empty());
  EXPECT_FALSE(fs::exists(Receipt(order.text("NFS_NF_CHAVEACESSO"))));
}

TEST_F(NFCeEmission, OffLineNoteIsPrintedPendingThenSentWithinTheDeadline) {
  ASSERT_NO_FATAL_FAILURE(StartNFCe());
  // Off-line emission has to be set both in the session settings and in the engine's general
  // configuration. Each is switched here, and back again later.
  S().Settings().FormaEmissao = teOffLine;
  S().Settings().ContingencyReason = QStringLiteral("SEM CONEXAO COM A INTERNET NO CAIXA 01");
  S().Engine().Configuracoes().Geral().FormaEmissao = teOffLine;
  GenerateAndSend(1003);

  const std::string key = Order(1003).text("NFS_NF_CHAVEACESSO");
  ASSERT_EQ(key.size(), 44u) << op.texts().join(QStringLiteral(" | ")).toStdString();
  // Position 34 of the key holds the emission type, and 9 marks an off-line NFC-e.
  EXPECT_EQ(key[34], '9');
  EXPECT_EQ(Order(1003).text("NFS_NF_RET"), kOffLineStatus);
  const erp::Rows records = ReturnRecords(1003);
  ASSERT_EQ(records.size(), 1u);
  // The record exists with status code 0: the note is generated and printed, but not yet
  // authorized.
  EXPECT_EQ(records.front().text("NFSR_RECIBO_CODSTATUS"), "0");
  const std::string text = ReceiptText(key);
  EXPECT_NE(text.find("EMITIDA EM CONTINGÊNCIA"), std::string::npos) << text;
  EXPECT_NE(text.find("Pendente de Autorização"), std::string::npos) << text;

  // Back on line: a day late it is refused, within the day it is authorized with its own key.
  S().Settings().FormaEmissao = teNormal;
  S().Engine().Configuracoes().Geral().FormaEmissao = teNormal;
  const long long record = records.front().integer("NFSR_ID");
  // 1500 minutes is 25 hours, past the 24-hour limit, so the first resend is refused. 600 minutes
  // is 10 hours, within the limit, so the second resend is authorized.
  for (const int minutesAgo : {1500, 600}) {
    SCOPED_TRACE(minutesAgo);
    // On the session's clock, the one the program records its moments with.
    const DateTime then = DateTime::fromWallSeconds(S().Now().wallSeconds() - minutesAgo * 60LL);
    // Backdates the record's delivery date and time, which the deadline is measured from.
    Exec("UPDATE EMP_NFS_RETORNO SET NFSR_RECIBO_DATA_ENTREGA = ?, NFSR_RECIBO_HORA_ENTREGA = ? WHERE NFSR_ID = ?",
         {DateValue(DateText(then)), TimeValue(TimeText(then)), record});
    // The resend goes through the XML list by return record id, not through the order.
    Select(List::XmlSaidas, "CODIGO", record);
    Emissao().btnEnviarClick(Selected(List::XmlSaidas));
  }
  // The refusal message comes from the first pass of the loop.
  EXPECT_TRUE(
      op.texts().contains(QStringLiteral("Esta NFC-e(Offline) encontra-se fora do prazo máximo de emissão(24h)!")));
  EXPECT_EQ(Order(1003).text("NFS_NF_RET"), "Autorizado o uso da NF-e") << LastMessage();
  // The authorized note keeps its off-line key, so no new number was drawn on resend.
  EXPECT_EQ(Order(1003).text("NFS_NF_CHAVEACESSO"), key);
  ASSERT_TRUE(fs::exists(Authorized(key)));
  EXPECT_EQ(SchemaErrors(Authorized(key), "procNFe_v4.00.xsd"), "");
}

// A version-3 off-line QR code whose signature was altered on its way is refused by the authority.
TEST_F(NFCeEmission, OffLineQRCodeWithAnAlteredSignatureIsRejected) {
  ASSERT_NO_FATAL_FAILURE(StartNFCe());
  S().Settings().FormaEmissao = teOffLine;
  S().Settings().ContingencyReason = QStringLiteral("SEM CONEXAO COM A INTERNET NO CAIXA 01");
  S().Engine().Configuracoes().Geral().FormaEmissao = teOffLine;
  GenerateAndSend(1003);
  // The record id of the off-line note is needed to resend it from the XML list; at throws if the
  // send left no record.
  const long long record = ReturnRecords(1003).at(0).integer("NFSR_ID");
  S().Settings().FormaEmissao = teNormal;
  S().Engine().Configuracoes().Geral().FormaEmissao = teNormal;

  // The real transport, after one character of the signature at the end of the QR code is changed.
  webservices::HttpTransport transport;
  // Each outgoing envelope is altered and then sent over the real HTTP transport with the loaded
  // certificate, key and chain. The body and HTTP code are written back through the references.
  S().Engine().OnTransmit = [&](const std::string& envelope, const std::string& url, const std::string& action,
                                const std::string& mime, std::string& answer, int& httpCode, int&) {
    std::string altered = envelope;
    const std::size_t end = altered.find("</qrCode>");
    // Swaps the character four places before the closing qrCode tag between A and B, so it always
    // differs. An envelope with no qrCode is sent unchanged.
    if (end != std::string::npos) altered[end - 4] = altered[end - 4] == 'A' ? 'B' : 'A';
    const DFeSSL::Loaded& c = S().Engine().SSL.CertificadoCarregado();
    const webservices::HttpResponse r =
        transport.Enviar(S().Engine().SSL, {c.cert, c.key, c.chain}, {url, action, mime, altered, {}, true});
    answer = r.Body;
    httpCode = static_cast<int>(r.HttpCode);
  };
  Select(List::XmlSaidas, "CODIGO", record);
  Emissao().btnEnviarClick(Selected(List::XmlSaidas));
  EXPECT_EQ(Order(1003).text("NFS_NF_RET"), "464 - Rejeicao: Codigo de Hash no QR-Code difere do calculado");
}

TEST_F(NFCeEmission, GeneratedOffLineNoteHasTheDayToBeSent) {
  ASSERT_NO_FATAL_FAILURE(StartNFCe());
  S().Settings().FormaEmissao = teOffLine;
  S().Settings().ContingencyReason = QStringLiteral("SEM CONEXAO COM A INTERNET NO CAIXA 01");
  S().Engine().Configuracoes().Geral().FormaEmissao = teOffLine;
  Select(List::Saidas, "CODIGO", 1003);
  // Only generates, without sending, so the note must be left in the off-line status with its
  // record.
  Emissao().btnGerarClick(Selected(List::Saidas));
  EXPECT_EQ(Order(1003).text("NFS_NF_RET"), kOffLineStatus);
  ASSERT_EQ(ReturnRecords(1003).size(), 1u);
  // The record's status text carries the same off-line status as the order.
  EXPECT_EQ(ReturnRecords(1003).front().text("NFSR_RECIBO_DESCSTATUS"), kOffLineStatus);
}

TEST_F(NFCeEmission, RefusalsKnownBeforeTheNumberLeaveTheCounterUnchanged) {
  ASSERT_NO_FATAL_FAILURE(StartNFCe());
  const long long before = NFCeCounter();
  struct Case {
    const char* change;
    const char* message;
  };
  // The first case binds the order to an NF-e (model 55) with a number. The second clears those
  // and zeroes the order's value, so the first refusal cannot hide the second.
  for (const Case& c :
       {Case{"UPDATE EMP_NFS SET NFS_NF_NUM = '000000077', NFS_NF_MOD = '55' WHERE NFS_ID = 1003",
             "Atenção: Esse pedido está vinculado a uma NF-e! Favor altere o modo de emissão atual e tente novamente."},
        Case{"UPDATE EMP_NFS SET NFS_NF_NUM = NULL, NFS_NF_MOD = NULL, NFS_VLR_TOTAL_NFARR = 0 WHERE NFS_ID = 1003",
             "ATENÇÃO: Pedido com valor menor ou igual a R$ 0,00! Favor corrigir e tentar novamente."}}) {
    SCOPED_TRACE(c.change);
    Exec(c.change);
    // The refusal may end the click with SilentAbort; the message shown before it is still
    // checked.
    try {
      GenerateAndSend(1003);
    } catch (const SilentAbort&) {
    }
    EXPECT_EQ(LastMessage(), c.message);
    // The counter, unchanged across both cases, shows that each refusal came before a number was
    // taken.
    EXPECT_EQ(NFCeCounter(), before);
    EXPECT_TRUE(ReturnRecords(1003).empty());
  }
}

} // namespace pravex::workflows::test
