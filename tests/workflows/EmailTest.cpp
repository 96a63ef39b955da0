// E-mail of notes and events on the issuer session, to a real SMTP server on the loopback: the
// message read back with its recipient, copy, texts and attachments equal to the stored files; each
// refusal with its text and the return row left as it was; the offers after a sending and an event.
#include "WorkflowFixture.h"

#include "support/PdfText.h"
#include "support/SmtpSink.h"
#include "workflows/EmailDelivery.h"
#include "workflows/NoteFolders.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <fstream>

namespace pravex::workflows::test {
namespace fs = std::filesystem;
using pravex::test::SmtpSink;

// Each test authorizes demo order 1001 through IssueAndServe, or runs an emission itself. It then
// points the ERP's SMTP configuration at a fresh SmtpSink on the loopback and drives EmailDelivery
// through a ScriptedOperator whose queued answers reply to the dialogs in turn. Serve may run
// again inside a test to change the sink's TLS mode, certificate or refusals, and it resets the
// operator, so answers must be queued after it. The note's key, stored path and return-row id are
// kept in fields that Pdf, EventPdf, StoreEvent, Recorded and SelectNote read, so they are valid
// only once IssueAndServe has run or a test has set key. Results are judged on the sink's
// envelopes and parsed messages and on the NFSR_EMAIL_* columns of the return row.
class Email : public WorkflowTest {
protected:
  // Authorizes demo order 1001 and points the ERP's SMTP settings at a sink of that form.
  void IssueAndServe(SmtpSink::Options options = {}) {
    // Opens the session on the demo data; Select, Order and ReturnRecords need it first.
    Start();
    Select(List::Saidas, "CODIGO", 1001);
    // Generates and sends in one step; the key is read back from the order, and is only 44
    // characters long when the authorization was stored.
    Emissao().btnGerarEnviarNFeClick(Selected(List::Saidas));
    key = Order(1001).text("NFS_NF_CHAVEACESSO");
    // An ASSERT in a void helper returns only from the helper, which is why callers wrap
    // IssueAndServe in ASSERT_NO_FATAL_FAILURE so that the test stops too.
    ASSERT_EQ(key.size(), 44u) << op.texts().join(QStringLiteral(" | ")).toStdString();
    // The first return row of the order; the notes list is later selected by this id, not by the
    // order code.
    returnId = ReturnRecords(1001).front().integer("NFSR_ID");
    const DateTime now = DateTime::nowLocal();
    // The XML is expected in the current month's folder under the model-notes folder, named from
    // the key, where the emission just left it.
    note = MonthlyFolder(ModelNotesFolder(Home(), moNFe), now.year, now.month) + NoteFileName(key);
    // Serve comes last because it replaces op, dropping the dialogs shown during the emission so
    // that each test counts only its own.
    Serve(options);
  }
  void Serve(SmtpSink::Options options) {
    // Every sink gets the same password, so login succeeds unless a case changes EmailSenha after
    // Serve, as the refused-login case does.
    options.password = "emailsecret"; // the demo ERP's
    // The counter gives each sink its own directory; the second Serve of a test writes under
    // smtp-2. Resetting the pointer destroys the previous sink, so its messages are no longer
    // visible.
    sink = std::make_unique<SmtpSink>(Home() + "/smtp-" + std::to_string(++sinks), options);
    // SSL is 'T' only for Implicit and TLS is 'T' only for StartTls; for example StartTls writes
    // SSL 'F' and TLS 'T', and any other mode writes 'F' to both.
    Exec("UPDATE EMP_CONF_NFE SET CONF_EMAIL_HOST = '127.0.0.1', CONF_EMAIL_PORTA = ?, CONF_EMAIL_SSL = ?, "
         "CONF_EMAIL_TLS = ?",
         {std::to_string(sink->Port()), std::string(options.mode == SmtpSink::Mode::Implicit ? "T" : "F"),
          std::string(options.mode == SmtpSink::Mode::StartTls ? "T" : "F")});
    // The settings are reloaded after the UPDATE so the session uses the sink's port; subject and
    // message are set on the loaded settings, after the reload.
    S().LoadIssuerSettings();
    S().Settings().EmailAssunto = QStringLiteral("NF-e emitida — PRAVEX");
    S().Settings().EmailMensagem = QStringLiteral("Prezado cliente,\nsegue a nota fiscal eletrônica.");
    // A fresh operator has an empty script and no shown dialogs, so anything queued before Serve
    // is lost.
    op = ScriptedOperator();
  }
  // A new EmailDelivery is made over the same session on each call, so the tests keep no delivery
  // object between sendings.
  EmailDelivery Mail() { return EmailDelivery(S()); }
  void SelectNote() { Select(List::NFs, "CODIGO", returnId); }
  // The DANFE PDF path for the current key; the e-mail attaches this file and the tests compare
  // against it.
  std::string Pdf() const { return Home() + "/Arquivos NFe/PDF/" + key + "-nfe.pdf"; }
  // Writes a registered event of the note where the event workflows keep it, under their name.
  std::string StoreEvent(const std::string& typeCode, const std::string& seq) {
    // Taken at the call, so the event goes into the current month's folder whatever month the note
    // was authorized in.
    const DateTime now = DateTime::nowLocal();
    const std::string dir = MonthlyFolder(Home() + "/Arquivos NFe/EVENTOS/", now.year, now.month);
    fs::create_directories(dir);
    // Type code, key, two-digit sequence and suffix concatenated; StoreEvent("110110", "02") gives
    // "110110" + key + "02-procEventoNFe.XML".
    const std::string file = dir + typeCode + key + seq + "-procEventoNFe.XML";
    // 110111 gets a cancellation body, and any other code gets a correction letter whose text
    // carries seq, so the event PDF can be told apart by "Correção número 02".
    const std::string det = typeCode == "110111"
                                ? "<descEvento>Cancelamento</descEvento><nProt>129240000000001</nProt>"
                                  "<xJust>Pedido digitado em duplicidade</xJust>"
                                : "<descEvento>Carta de Correcao</descEvento><xCorrecao>Correção número " + seq +
                                      " do endereço de entrega</xCorrecao><xCondUso>A Carta de Correcao e "
                                      "disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N</xCondUso>";
    // The CNPJ element takes the 14 characters of the key starting at index 6.
    const std::string inf = "<cOrgao>29</cOrgao><tpAmb>2</tpAmb><CNPJ>" + key.substr(6, 14) + "</CNPJ><chNFe>" + key +
                            "</chNFe>";
    // The temporary stream is flushed and closed at the end of the statement. nSeqEvento is
    // written through stoi, so "02" becomes 2, while the Id and nProt keep the two-digit text.
    std::ofstream(file, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
           "versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID"
        << typeCode << key << seq << "\">" << inf << "<dhEvento>2026-12-14T10:00:00-03:00</dhEvento><tpEvento>"
        << typeCode << "</tpEvento><nSeqEvento>" << std::stoi(seq)
        << "</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">" << det
        << "</detEvento></infEvento></evento><retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SIM"
           "</verAplic><cOrgao>29</cOrgao><cStat>135</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo>"
           "<chNFe>"
        << key << "</chNFe><tpEvento>" << typeCode << "</tpEvento><nSeqEvento>" << std::stoi(seq)
        << "</nSeqEvento><dhRegEvento>2026-12-14T10:00:05-03:00</dhRegEvento><nProt>1292400000000" << seq
        << "</nProt></infEvento></retEvento></procEventoNFe>";
    // The path is returned so the tests can compare the attachment's bytes with this file.
    return file;
  }
  // The event's PDF as the e-mail makes it, beside the DANFE's.
  std::string EventPdf(const std::string& typeCode, const std::string& seq) const {
    // Only the expected path; the e-mail creates this file, not the fixture.
    return Home() + "/Arquivos NFe/PDF/" + typeCode + key + seq + "-procEventoNFe.pdf";
  }
  std::string Recorded() {
    // front() requires the row with returnId to exist, which IssueAndServe ensures.
    return Query("SELECT NFSR_EMAIL_DEST FROM EMP_NFS_RETORNO WHERE NFSR_ID = ?", {returnId})
        .front()
        .text("NFSR_EMAIL_DEST");
  }
  pravex::test::ParsedMail Received(std::size_t count = 1) {
    const std::vector<std::string> messages = sink->Messages();
    // EXPECT, not ASSERT, so a wrong count is reported and the last message is still parsed; with
    // no messages, a default ParsedMail is returned and the checks that follow fail on it.
    EXPECT_EQ(messages.size(), count);
    if (messages.empty()) return {};
    // Only the last message is parsed, so Received(2) checks the second sending; parts are written
    // under Home()/parsed.
    return pravex::test::ParseMail(messages.back(), Home() + "/parsed");
  }
  // The attachments, by name, equal to the files.
  void ExpectAttachments(const pravex::test::ParsedMail& m, const std::vector<std::string>& files) {
    // A size mismatch stops the helper before the per-name loop; each expected file is then
    // matched to the first attachment carrying its file name.
    ASSERT_EQ(m.attachments.size(), files.size());
    for (const std::string& file : files) {
      const std::string name = fs::path(file).filename().string();
      const auto found =
          std::find_if(m.attachments.begin(), m.attachments.end(), [&](const auto& a) { return a.first == name; });
      ASSERT_NE(found, m.attachments.end()) << name;
      // Bytes are compared with the file as it is when the check runs.
      EXPECT_TRUE(found->second == ReadFile(file)) << name << " differs from the file";
    }
  }

  // Replaced by each Serve; the tests read envelopes and messages of the current sink only.
  std::unique_ptr<SmtpSink> sink;
  // Numbers the sink directories so each Serve gets a new one.
  int sinks = 0;
  std::string key, note;
  // Zero until IssueAndServe reads the return row; tests that skip it read ReturnRecords instead.
  long long returnId = 0;
};

TEST_F(Email, ANoteGoesWithItsXmlAndDanfeToTheAddressTheOperatorTypedOverStartTlsAndImplicitTls) {
  ASSERT_NO_FATAL_FAILURE(IssueAndServe());
  SelectNote();
  // Both TLS modes are run on the same authorized note; Serve in each pass gives a fresh sink and
  // operator, so each pass expects exactly one envelope.
  for (const SmtpSink::Mode mode : {SmtpSink::Mode::StartTls, SmtpSink::Mode::Implicit}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Serve({.mode = mode});
    op.Answer(QStringLiteral("financeiro@alfa.com.br"));

    Mail().btnReenviarEmailClick(Selected(List::NFs));

    // Two dialogs: the recipient prompt and the closing success message.
    ASSERT_EQ(op.shown().size(), 2u) << op.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(op.shown()[0].title.toStdString(), "Enviar Email");
    EXPECT_EQ(op.shown()[0].text.toStdString(), "Digite o e-mail do destinatário:");
    // The prompt comes prefilled with the customer's registered address; the queued answer
    // replaces it.
    EXPECT_EQ(op.shown()[0].value.toStdString(), "compras@alfa.com.br"); // the customer's registered address
    EXPECT_EQ(LastMessage(), "E-mail da NF-e enviado com sucesso!");
    EXPECT_FALSE(op.waitOverlayOpen());

    ASSERT_EQ(sink->Envelopes().size(), 1u);
    // The envelope lists sender, typed recipient, then the copy address, which comes from the
    // configuration and not from the operator.
    EXPECT_EQ(sink->Envelopes()[0],
              (std::vector<std::string>{"nfe@pravex.com.br", "financeiro@alfa.com.br", "copia@pravexnfe.com.br"}));
    const pravex::test::ParsedMail m = Received();
    EXPECT_EQ(m.Header("From"), "PRAVEX FERRAGENS <nfe@pravex.com.br>");
    EXPECT_EQ(m.Header("To"), "financeiro@alfa.com.br");
    EXPECT_EQ(m.Header("Cc"), "copia@pravexnfe.com.br");
    EXPECT_EQ(m.Header("Subject"), "NF-e emitida — PRAVEX");
    // The \n of EmailMensagem reaches the text part as CRLF, and the HTML part gets a <br> before
    // each line break.
    EXPECT_EQ(m.body, "Prezado cliente,\r\nsegue a nota fiscal eletrônica.");
    EXPECT_EQ(m.html, "Prezado cliente,<br>\r\nsegue a nota fiscal eletrônica.");
    ExpectAttachments(m, {note, Pdf()});
    // The typed address is recorded on the return row; the second pass writes the same value
    // again.
    EXPECT_EQ(Recorded(), "financeiro@alfa.com.br");
    const erp::Row row = Query("SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_ID = ?", {returnId}).front();
    // Only the date part is compared with today, which keeps the check stable against the clock;
    // the hour is only required to be set.
    EXPECT_EQ(row.dateTime("NFSR_EMAIL_DATA").isoDate(), DateTime::nowLocal().isoDate());
    EXPECT_FALSE(row.isNull("NFSR_EMAIL_HORA"));
  }
}

TEST_F(Email, EachRefusalShowsItsTextAndLeavesTheReturnRowAsItWas) {
  ASSERT_NO_FATAL_FAILURE(IssueAndServe());
  SelectNote();
  // Each case may change the sink, edit the settings after Serve loaded them, and script the
  // operator; message is the expected start of the last message shown.
  struct Case {
    const char* name;
    SmtpSink::Options sink;
    std::function<void(session::IssuerSettings&)> setUp;
    std::function<void(ScriptedOperator&)> script;
    std::string message;
  };
  // An address that passes the prompt, used by the cases that must fail later, at the server or
  // the configuration.
  const auto typed = [](ScriptedOperator& o) { o.Answer(QStringLiteral("compras@alfa.com.br")); };
  // Every refusal text starts with the same prefix saying the NF-e stays authorized. The last case
  // answers with an address carrying a CR LF and a header, which the prompt refuses before the
  // Cancel ends it.
  const std::vector<Case> cases = {
      {"box cancelled",
       {},
       {},
       [](ScriptedOperator& o) { o.Cancel(); },
       "A NF-e está autorizada; só o e-mail não foi enviado: Envio cancelado pelo usuário."},
      {"box empty",
       {},
       {},
       [](ScriptedOperator& o) { o.Answer(QStringLiteral("  ")); },
       "A NF-e está autorizada; só o e-mail não foi enviado: Nenhum e-mail informado."},
      {"empty host",
       {},
       [](session::IssuerSettings& s) { s.EmailHost.clear(); },
       typed,
       "A NF-e está autorizada; só o e-mail não foi enviado: SMTP Error: Server not informed"},
      {"refused login",
       {},
       [](session::IssuerSettings& s) { s.EmailSenha = QStringLiteral("errada"); },
       typed,
       "A NF-e está autorizada; só o e-mail não foi enviado: 535 5.7.8 Authentication credentials invalid"},
      {"refused recipient",
       {.refuse = {"compras@alfa.com.br"}},
       {},
       typed,
       "A NF-e está autorizada; só o e-mail não foi enviado: 550 5.1.1 Destinatario recusado: compras@alfa.com.br"},
      {"invalid address, refused at the prompt and then cancelled",
       {},
       {},
       [](ScriptedOperator& o) { o.Answer(QStringLiteral("compras@alfa.com.br\r\nBcc: x@y.br")).Cancel(); },
       "A NF-e está autorizada; só o e-mail não foi enviado: Envio cancelado pelo usuário."},
  };
  // Each case gets its own sink and operator, so an empty mailbox and an empty recorded address
  // show that this case alone sent nothing and wrote nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Serve(c.sink);
    if (c.setUp) c.setUp(S().Settings());
    c.script(op);
    Mail().btnReenviarEmailClick(Selected(List::NFs));
    // Only the prefix of the expected length is compared, so server texts may carry more after it.
    EXPECT_EQ(LastMessage().substr(0, c.message.size()), c.message);
    EXPECT_TRUE(sink->Messages().empty());
    EXPECT_EQ(Recorded(), "");
    EXPECT_FALSE(op.waitOverlayOpen());
  }
  // A server whose certificate comes from a CA nobody configured.
  Serve({.cert = "unknown-server.pem", .key = "unknown-server.key"});
  // Queued after Serve, because Serve replaced the operator.
  typed(op);
  Mail().btnReenviarEmailClick(Selected(List::NFs));
  // rfind(prefix, 0) == 0 is a starts-with test.
  EXPECT_EQ(LastMessage().rfind("A NF-e está autorizada; só o e-mail não foi enviado: ", 0), 0u) << LastMessage();
  EXPECT_NE(LastMessage().find("certificate"), std::string::npos) << LastMessage();
  EXPECT_EQ(Recorded(), "");
}

// A mistyped recipient is told in a box of its own and the prompt comes back holding it, so that
// the operator corrects it instead of starting over; the corrected address is the one mailed.
TEST_F(Email, AMistypedRecipientIsAskedAgainAsTypedAndTheCorrectedOneIsMailed) {
  ASSERT_NO_FATAL_FAILURE(IssueAndServe());
  SelectNote();
  const QString mistyped = QStringLiteral("compras.alfa.com.br");
  // Two answers are queued: the mistyped one for the first prompt and the corrected one for the
  // prompt that comes back.
  op.Answer(mistyped).Answer(QStringLiteral("compras@alfa.com.br"));

  Mail().btnReenviarEmailClick(Selected(List::NFs));

  // Four dialogs: the prompt, the invalid-address message, the prompt again, and the success
  // message.
  ASSERT_EQ(op.shown().size(), 4u) << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(op.shown()[1].kind, ScriptedOperator::Kind::Message);
  EXPECT_EQ(op.shown()[1].text, QStringLiteral("'compras.alfa.com.br' não é um endereço de e-mail válido."));
  EXPECT_EQ(op.shown()[2].kind, ScriptedOperator::Kind::Input);
  EXPECT_EQ(op.shown()[2].text.toStdString(), "Digite o e-mail do destinatário:");
  // The returning prompt holds the mistyped text rather than the registered address.
  EXPECT_EQ(op.shown()[2].value, mistyped);
  EXPECT_EQ(LastMessage(), "E-mail da NF-e enviado com sucesso!");
  ASSERT_EQ(sink->Envelopes().size(), 1u);
  // Index 1 of the envelope is the recipient, after the sender.
  EXPECT_EQ(sink->Envelopes()[0][1], "compras@alfa.com.br");
  EXPECT_EQ(Recorded(), "compras@alfa.com.br");
}

TEST_F(Email, ACorrectionLetterOfSequenceTwoGoesWithItsOwnFilesAndACancellationWithItsFour) {
  ASSERT_NO_FATAL_FAILURE(IssueAndServe());
  // The return row is marked with a registered correction letter of sequence 2, so the sending is
  // treated as an event.
  Exec("UPDATE EMP_NFS_RETORNO SET NFSR_CORR_CODSTATUS = '135', NFSR_CORR_PROTOCOLO = '135240000000099', "
       "NFSR_NUM_SEQEVENTO = 2 WHERE NFSR_ID = ?",
       {returnId});
  // A letter of sequence 01 is stored as well, so only the file matching sequence 2 may be
  // attached.
  StoreEvent("110110", "01");
  const std::string letterXml = StoreEvent("110110", "02");
  SelectNote();
  op.Answer(QStringLiteral("compras@alfa.com.br"));

  Mail().btnReenviarEmailClick(Selected(List::NFs));

  EXPECT_EQ(LastMessage(), "E-mail do evento enviado com sucesso!");
  ExpectAttachments(Received(), {note, Pdf(), letterXml, EventPdf("110110", "02")});
  // The event PDF's text carries the sequence-02 correction, which shows it was made from the
  // second letter.
  EXPECT_NE(pravex::test::PdfText(EventPdf("110110", "02")).find("Correção número 02"), std::string::npos);

  // Cancelled as well: the cancellation is the event sent, offered after it was registered.
  Exec("UPDATE EMP_NFS_RETORNO SET NFSR_CANCELA_CODSTATUS = '135' WHERE NFSR_ID = ?", {returnId});
  // With CONF_MSG_EMAIL 'T', OfferAfterEvent asks before sending; the cancellation status set just
  // above makes the cancellation the event sent.
  Exec("UPDATE EMP_CONF_NFE SET CONF_MSG_EMAIL = 'T'");
  const std::string cancelXml = StoreEvent("110111", "01");
  op = ScriptedOperator();
  // Yes to the offer, then the address to the prompt.
  op.Yes().Answer(QStringLiteral("compras@alfa.com.br"));
  Mail().OfferAfterEvent(1001, returnId);
  EXPECT_EQ(op.texts().at(0).toStdString(), "Deseja enviar este evento por e-mail?");
  EXPECT_EQ(LastMessage(), "E-mail enviado com sucesso!");
  // The sink still holds the letter's message, so two are expected and the last one, the
  // cancellation, is parsed.
  ExpectAttachments(Received(2), {note, Pdf(), cancelXml, EventPdf("110111", "01")});
}

TEST_F(Email, ARecordRefusedAfterTheSendingReachesTheOperatorAndLeavesTheRowAsItWas) {
  ASSERT_NO_FATAL_FAILURE(IssueAndServe());
  Exec("CREATE EXCEPTION E_RECUSA 'gravação recusada'");
  // The trigger refuses any update that changes NFSR_EMAIL_DEST, so recording the recipient fails
  // after the server has taken the message.
  Exec("CREATE TRIGGER T_RECUSA FOR EMP_NFS_RETORNO BEFORE UPDATE AS BEGIN "
       "IF (NEW.NFSR_EMAIL_DEST IS DISTINCT FROM OLD.NFSR_EMAIL_DEST) THEN EXCEPTION E_RECUSA; END");
  SelectNote();
  op.Answer(QStringLiteral("compras@alfa.com.br"));

  // The database error must leave btnReenviarEmailClick as an exception; returning normally is a
  // failure.
  try {
    Mail().btnReenviarEmailClick(Selected(List::NFs));
    ADD_FAILURE() << "the refused record was not reported";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("gravação recusada"), std::string::npos) << e.what();
  }
  EXPECT_EQ(sink->Messages().size(), 1u); // the server had accepted it
  EXPECT_EQ(Recorded(), "");
  EXPECT_FALSE(op.waitOverlayOpen());
  // The engine's note list is empty after the failed record.
  EXPECT_EQ(S().Engine().NotasFiscais().Count(), 0);
}

TEST_F(Email, AMissingNoteIsAskedForAndACancelStopsSilently) {
  ASSERT_NO_FATAL_FAILURE(IssueAndServe());
  const std::string moved = Home() + "/guardada-nfe.xml";
  // With the note moved out of its folder the lookup finds nothing, and a file dialog is shown.
  fs::rename(note, moved);
  SelectNote();
  // The address answers the prompt and Cancel answers the file dialog, which ends the sending with
  // SilentAbort.
  op.Answer(QStringLiteral("compras@alfa.com.br")).Cancel();
  EXPECT_THROW(Mail().btnReenviarEmailClick(Selected(List::NFs)), SilentAbort);
  EXPECT_EQ(LastMessage(), "Arquivo XML não selecionado.");
  // The second dialog is the XML file picker, with its filter text.
  EXPECT_EQ(op.shown()[1].title.toStdString(), "Selecione a NFE");
  EXPECT_EQ(op.shown()[1].text.toStdString(), "Arquivos XML (*.XML)|*.XML|Todos os Arquivos (*.*)|*.*");
  EXPECT_FALSE(op.waitOverlayOpen());

  op = ScriptedOperator();
  // Second run: the moved file is picked in the dialog.
  op.Answer(QStringLiteral("compras@alfa.com.br")).Answer(QString::fromStdString(moved));
  Mail().btnReenviarEmailClick(Selected(List::NFs));
  EXPECT_EQ(LastMessage(), "E-mail da NF-e enviado com sucesso!");
  // The picked file goes under the note's own name.
  const std::string named = Home() + "/" + key + "-nfe.xml";
  // A copy under the note's own name lets ExpectAttachments, which matches by file name, compare
  // the picked bytes.
  fs::copy_file(moved, named);
  ExpectAttachments(Received(), {named, Pdf()});
}

TEST_F(Email, TheOfferAfterAnAuthorizationSendsTheNoteWhenTheErpAsksForIt) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // Serve runs before the emission, so the offer made after it uses the sink; IssueAndServe is
  // skipped and returnId stays 0.
  Serve({});
  // Makes the emission ask whether to e-mail the note.
  Exec("UPDATE EMP_CONF_NFE SET CONF_MSG_EMAIL = 'T'");
  Select(List::Saidas, "CODIGO", 1001);
  // Yes to the offer, then the address to the prompt.
  op.Yes().Answer(QStringLiteral("financeiro@alfa.com.br"));

  Emissao().btnGerarEnviarNFeClick(Selected(List::Saidas));

  const QStringList texts = op.texts();
  ASSERT_TRUE(texts.contains(QStringLiteral("Deseja enviar esta NF por e-mail?")))
      << texts.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(LastMessage(), "E-mail enviado com sucesso!");
  ASSERT_EQ(sink->Envelopes().size(), 1u);
  EXPECT_EQ(sink->Envelopes()[0][1], "financeiro@alfa.com.br");
  // Read through ReturnRecords because returnId was never set in this test.
  EXPECT_EQ(ReturnRecords(1001).front().text("NFSR_EMAIL_DEST"), "financeiro@alfa.com.br");
}

TEST_F(Email, TheCommandLineSendsTheLastNoteOfAnOrderTheSameWay) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Serve({});
  // The commands open the embedded database themselves.
  CloseSession();
  // The fixture's own database handles are released, and the session is closed before them.
  erp.reset();
  dmNFe.reset();
  dm.reset();
  // Runs the CLI with an access-code variable and --home appended, waits up to 120 s, fills out
  // and err, and returns the exit code.
  const auto run = [&](const QStringList& args, QString& out, QString& err) {
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PRAVEXNFE_CODIGO_ACESSO"), QStringLiteral("CODIGO-DE-TESTE"));
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(PRAVEX_BIN_DIR "/pravexnfe-cli"),
              args + QStringList{QStringLiteral("--home"), QString::fromStdString(Home())});
    EXPECT_TRUE(cli.waitForFinished(120000));
    out = QString::fromUtf8(cli.readAllStandardOutput());
    err = QString::fromUtf8(cli.readAllStandardError());
    return cli.exitCode();
  };
  // Returns the text after "name=" on the first matching line of out, or an empty string when
  // there is none; with out "chave=K\nxml=/a.xml", value(out, "xml") is "/a.xml".
  const auto value = [](const QString& out, const char* name) {
    return QRegularExpression(QStringLiteral("^") + QLatin1String(name) + QStringLiteral("=(.*)$"),
                              QRegularExpression::MultilineOption)
        .match(out)
        .captured(1)
        .toStdString();
  };
  QString out, err;
  ASSERT_EQ(run({QStringLiteral("emitir"), QStringLiteral("--pedido"), QStringLiteral("1001"),
                 QStringLiteral("--homologacao")},
                out, err),
            0)
      << err.toStdString();
  const std::string xml = value(out, "xml"), danfe = value(out, "danfe");
  // key is set from the emit output so later checks compare it.
  key = value(out, "chave");

  EXPECT_EQ(run({QStringLiteral("email"), QStringLiteral("--pedido"), QStringLiteral("1001"), QStringLiteral("--para"),
                 QStringLiteral("financeiro@alfa.com.br")},
                out, err),
            0)
      << err.toStdString();
  EXPECT_EQ(value(out, "para"), "financeiro@alfa.com.br") << out.toStdString();
  EXPECT_EQ(value(out, "chave"), key);
  EXPECT_TRUE(err.contains(QStringLiteral("E-mail da NF-e enviado com sucesso!"))) << err.toStdString();
  ASSERT_EQ(sink->Envelopes().size(), 1u);
  EXPECT_EQ(sink->Envelopes()[0][1], "financeiro@alfa.com.br");
  // The attachments must equal the XML and DANFE files the emit command reported.
  ExpectAttachments(Received(), {xml, danfe});

  // A refused address is told and, with no other answer to give, the command sends nothing.
  EXPECT_EQ(run({QStringLiteral("email"), QStringLiteral("--pedido"), QStringLiteral("1001"), QStringLiteral("--para"),
                 QStringLiteral("financeiro.alfa.com.br")},
                out, err),
            1)
      << err.toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral("'financeiro.alfa.com.br' não é um endereço de e-mail válido.")))
      << err.toStdString();
  // Still one envelope: the refused address sent nothing.
  EXPECT_EQ(sink->Envelopes().size(), 1u);
}

} // namespace pravex::workflows::test

namespace pravex::workflows::test {

// The engine stores an event in the month it was registered: a letter made months after the note
// goes with its files, found where the engine stored them, with no dialog.
TEST_F(Email, ALetterMadeInALaterMonthThanTheNoteGoesWithTheFilesWhereTheEngineStoredThem) {
  ASSERT_NO_FATAL_FAILURE(IssueAndServe());
  // A folder of an earlier month than the current one.
  const std::string march = MonthlyFolder(ModelNotesFolder(Home(), moNFe), 2024, 3);
  fs::create_directories(march);
  // The note is moved there and note follows it, so the attachment check reads it from its new
  // place.
  fs::rename(note, march + NoteFileName(key));
  note = march + NoteFileName(key);
  // The authorization is dated in that earlier month, while the correction letter of sequence 1 is
  // registered today, so the note and its event sit in different month folders.
  Exec("UPDATE EMP_NFS_RETORNO SET NFSR_DATA_AUTORIZACAO = '2024-03-15', NFSR_CORR_CODSTATUS = '135', "
       "NFSR_CORR_PROTOCOLO = '135240000000001', NFSR_NUM_SEQEVENTO = 1, NFSR_CORR_DATA = CURRENT_DATE "
       "WHERE NFSR_ID = ?",
       {returnId});
  const std::string letterXml = StoreEvent("110110", "01"); // this month's folder, as the engine does
  SelectNote();
  op.Answer(QStringLiteral("compras@alfa.com.br"));

  Mail().btnReenviarEmailClick(Selected(List::NFs));

  EXPECT_EQ(LastMessage(), "E-mail do evento enviado com sucesso!")
      << op.texts().join(QStringLiteral(" | ")).toStdString();
  ExpectAttachments(Received(), {note, Pdf(), letterXml, EventPdf("110110", "01")});
}

} // namespace pravex::workflows::test
