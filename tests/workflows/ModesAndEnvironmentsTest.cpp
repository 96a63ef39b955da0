// Models, modes and environments on the issuer session: an order of the other model is refused
// before a number is taken; a note generated in the other environment is never sent, and its order
// goes back to "Saídas" with its number; "REENVIAR E-MAIL" of an NFC-e goes with its receipt and a
// failed sending leaves the stored PDF as it was.
#include "WorkflowFixture.h"

#include "support/CommandOutput.h"
#include "support/SmtpSink.h"
#include "workflows/EmailDelivery.h"
#include "workflows/NoteFolders.h"

#include <fstream>
#include <regex>

namespace pravex::workflows::test {
namespace fs = std::filesystem;
using pravex::test::CommandOutput;
using pravex::test::SmtpSink;

namespace {

const char kNFCeMode[] = "\n[Geral]\nTipo de Emissão=1\n";

// The width of a PDF's first page, in millimetres.
double PageWidthMm(const std::string& pdf) {
  const std::string info = CommandOutput("pdfinfo '" + pdf + "'");
  std::smatch m;
  if (!std::regex_search(info, m, std::regex(R"(Page size:\s+([0-9.]+) x)"))) return 0;
  return std::stod(m[1]) * 25.4 / 72;
}

} // namespace

class ModesAndEnvironments : public WorkflowTest {
protected:
  void StartIn(ModeloDF model) {
    Start({}, model == moNFCe ? kNFCeMode : "");
    Exec("UPDATE EMP_CONF_NFE SET CONF_NFCE_CSC_ID = '1', CONF_NFCE_CSC = 'CSC-DE-TESTE-0001'");
    OpenSession();
    ASSERT_EQ(S().Model(), model);
  }
  long long Counter(ModeloDF model) {
    const char* column = model == moNFCe ? "CONF_NFCE_NUMERO_FINAL" : "CONF_NFE_NUMERO_FINAL";
    return Query(std::string("SELECT ") + column + " AS N FROM EMP_CONF_NFE").front().integer("N");
  }
};

TEST_F(ModesAndEnvironments, AnOrderOfTheOtherModelIsRefusedBeforeANumberIsTaken) {
  struct Case {
    ModeloDF mode;
    long long order; // 1001 is a company's order (55), 1003 a consumer's sale (65)
    const char* message;
  };
  const Case cases[] = {
      {moNFCe, 1001,
       "Atenção: Esse pedido é de NF-e (modelo 55) e o modo de emissão atual é NFC-e. Nenhum número foi usado: "
       "altere o modo de emissão para NF-e e tente novamente."},
      {moNFe, 1003,
       "Atenção: Esse pedido é de NFC-e (modelo 65) e o modo de emissão atual é NF-e. Nenhum número foi usado: "
       "altere o modo de emissão para NFC-e e tente novamente."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    ASSERT_NO_FATAL_FAILURE(StartIn(c.mode));
    const long long nfe = Counter(moNFe), nfce = Counter(moNFCe);
    Select(List::Saidas, "CODIGO", c.order);
    const SelectedRow order = Selected(List::Saidas);
    EXPECT_THROW(Emissao().btnGerarEnviarNFeClick(order), SilentAbort);
    EXPECT_EQ(Emissao().btnGerarClick(order).NoteNumber, "");
    EXPECT_EQ(op.texts(), (QStringList{QString::fromUtf8(c.message), QString::fromUtf8(c.message)}));
    EXPECT_EQ(Counter(moNFe), nfe);
    EXPECT_EQ(Counter(moNFCe), nfce);
    EXPECT_EQ(Order(c.order).text("NFS_NF_NUM"), "");
    EXPECT_EQ(Order(c.order).text("NFS_NF_CHAVEACESSO"), "");
    EXPECT_TRUE(ReturnRecords(c.order).empty());
    EXPECT_TRUE(Listed(List::Saidas, "CODIGO", QVariant::fromValue(c.order)));
    TearDown();
    op = ScriptedOperator();
  }
}

TEST_F(ModesAndEnvironments, ANoteGeneratedInTheOtherEnvironmentIsNotSentAndItsOrderIsGeneratedAgainWithItsNumber) {
  ASSERT_NO_FATAL_FAILURE(StartIn(moNFe));
  Select(List::Saidas, "CODIGO", 1002);
  Emissao().btnGerarClick(Selected(List::Saidas));
  const std::string number = Order(1002).text("NFS_NF_NUM");
  ASSERT_FALSE(number.empty()) << LastMessage();
  const long long counter = Counter(moNFe);
  const long long generated = ReturnRecords(1002).front().integer("NFSR_ID");

  // The operator went to production meanwhile (homologation is left with no code).
  ASSERT_EQ(S().EscolherAmbiente(taProducao, [] { return std::optional<QString>(); }), taProducao);
  op = ScriptedOperator();
  op.No();
  Select(List::XmlSaidas, "CODIGO", generated);
  EXPECT_THROW(Emissao().btnEnviarClick(Selected(List::XmlSaidas)), SilentAbort);
  const QString told = QStringLiteral(
      "Este XML foi gerado no ambiente de Homologação e o ambiente atual é Produção. Ele não foi enviado à SEFAZ e "
      "nada foi registrado.");
  const QString offer =
      QStringLiteral("Deseja devolver o pedido para \"Saídas\" e gerar o XML de novo no ambiente de Produção? "
                     "A nota manterá o número ") +
      QString::fromStdString(number) + QStringLiteral(".");
  EXPECT_EQ(op.texts(), (QStringList{told, offer}));
  EXPECT_EQ(Order(1002).text("NFS_NF_RET"), "XML gerado e não enviado");
  ASSERT_EQ(ReturnRecords(1002).size(), 1u);

  // Said yes: the order is back in "Saídas" with its number, and nothing else changed.
  op = ScriptedOperator();
  op.Yes();
  EXPECT_THROW(Emissao().btnEnviarClick(Selected(List::XmlSaidas)), SilentAbort);
  EXPECT_EQ(op.texts().value(op.texts().size() - 1),
            QStringLiteral("O pedido voltou para \"Saídas\": gere o XML de novo."));
  EXPECT_TRUE(ReturnRecords(1002).empty());
  EXPECT_TRUE(Listed(List::Saidas, "CODIGO", QVariant::fromValue(1002LL)));
  EXPECT_FALSE(Listed(List::XmlSaidas, "CODIGO", QVariant::fromValue(generated)));
  EXPECT_EQ(Order(1002).text("NFS_NF_NUM"), number);
  EXPECT_EQ(view.page, pgSaidas);

  // Generated again here: the same number, no number taken, the XML of this environment.
  op = ScriptedOperator();
  Select(List::Saidas, "CODIGO", 1002);
  Emissao().btnGerarClick(Selected(List::Saidas));
  const erp::Rows again = ReturnRecords(1002);
  ASSERT_EQ(again.size(), 1u) << LastMessage();
  EXPECT_EQ(again.front().text("NFSR_NF_NUMERO"), number);
  EXPECT_EQ(again.front().text("NFSR_AMBIENTE"), "PRODUÇÃO");
  EXPECT_EQ(Counter(moNFe), counter);
}

class NFCeEmail : public ModesAndEnvironments {
protected:
  // An authorized NFC-e of order 1003 and a sink for its e-mail; `offLine`: issued off line first.
  void Issue(bool offLine) {
    ASSERT_NO_FATAL_FAILURE(StartIn(moNFCe));
    if (offLine) {
      S().Settings().FormaEmissao = teOffLine;
      S().Settings().ContingencyReason = QStringLiteral("SEM CONEXAO COM A INTERNET NO CAIXA 01");
      S().Engine().Configuracoes().Geral().FormaEmissao = teOffLine;
    }
    Select(List::Saidas, "CODIGO", 1003);
    Emissao().btnGerarEnviarNFeClick(Selected(List::Saidas));
    if (offLine) {
      S().Settings().FormaEmissao = teNormal;
      S().Engine().Configuracoes().Geral().FormaEmissao = teNormal;
      Select(List::XmlSaidas, "CODIGO", ReturnRecords(1003).front().integer("NFSR_ID"));
      Emissao().btnEnviarClick(Selected(List::XmlSaidas));
    }
    ASSERT_EQ(Order(1003).text("NFS_NF_RET"), "Autorizado o uso da NF-e") << LastMessage();
    key = Order(1003).text("NFS_NF_CHAVEACESSO");
    receipt = Home() + "/Arquivos NFCe/PDF/" + key + "-nfe.pdf";
    ASSERT_TRUE(fs::exists(receipt));
    sink = std::make_unique<SmtpSink>(Home() + "/smtp", SmtpSink::Options{.password = "emailsecret"});
    Exec("UPDATE EMP_CONF_NFE SET CONF_EMAIL_HOST = '127.0.0.1', CONF_EMAIL_PORTA = ?, CONF_EMAIL_SSL = 'F', "
         "CONF_EMAIL_TLS = 'T'",
         {std::to_string(sink->Port())});
    S().LoadIssuerSettings();
    Select(List::NFs, "CODIGO", ReturnRecords(1003).back().integer("NFSR_ID"));
    op = ScriptedOperator();
  }
  // The PDF the message carried, written out for poppler.
  std::string AttachedPdf() {
    const std::vector<std::string> messages = sink->Messages();
    if (messages.empty()) return {};
    const pravex::test::ParsedMail m = pravex::test::ParseMail(messages.back(), Home() + "/parsed");
    for (const auto& [name, bytes] : m.attachments)
      if (name == key + "-nfe.pdf") {
        const std::string file = Home() + "/attached.pdf";
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
      }
    return {};
  }

  std::unique_ptr<SmtpSink> sink;
  std::string key, receipt;
};

TEST_F(NFCeEmail, AnNFCeGoesWithItsReceiptAndAFailedSendingLeavesTheStoredOneAsItWas) {
  ASSERT_NO_FATAL_FAILURE(Issue(false));
  // A sending that fails after the PDF was made: the stored receipt is not touched.
  const std::string stored = "the receipt as it was printed";
  std::ofstream(receipt, std::ios::binary | std::ios::trunc) << stored;
  S().Settings().EmailHost.clear();
  op.Answer(QStringLiteral("cliente@exemplo.com.br"));
  EXPECT_FALSE(EmailDelivery(S()).btnReenviarEmailClick(Selected(List::NFs)).isEmpty());
  EXPECT_EQ(ReadFile(receipt), stored);
  EXPECT_TRUE(sink->Messages().empty());
  for (const auto& entry : fs::directory_iterator(Home() + "/Arquivos NFCe/PDF"))
    EXPECT_EQ(entry.path().filename().string().rfind(".envio", 0), std::string::npos) << "left behind";

  S().LoadIssuerSettings();
  op = ScriptedOperator();
  op.Answer(QStringLiteral("cliente@exemplo.com.br"));
  EXPECT_EQ(EmailDelivery(S()).btnReenviarEmailClick(Selected(List::NFs)), QString()) << LastMessage();
  const std::string attached = AttachedPdf();
  ASSERT_FALSE(attached.empty());
  // The receipt of the roll (80 mm), not an A4 DANFE; stored again only now that it was sent.
  EXPECT_LT(PageWidthMm(attached), 100);
  EXPECT_NE(PdfText(attached).find("NFC-e"), std::string::npos);
  EXPECT_EQ(ReadFile(receipt), ReadFile(attached));
  // The mode's own component is back.
  EXPECT_EQ(S().Reports.current, session::DanfeReports::Current::DANFCe);
}

TEST_F(NFCeEmail, ANoteIssuedOffLineAndAuthorizedLaterGoesAsANormalAuthorizedNote) {
  ASSERT_NO_FATAL_FAILURE(Issue(true));
  EXPECT_EQ(key[34], '9');
  op.Answer(QStringLiteral("cliente@exemplo.com.br"));
  EXPECT_EQ(EmailDelivery(S()).btnReenviarEmailClick(Selected(List::NFs)), QString()) << LastMessage();
  const std::string attached = AttachedPdf();
  ASSERT_FALSE(attached.empty());
  const std::string text = PdfText(attached);
  EXPECT_LT(PageWidthMm(attached), 100);
  EXPECT_EQ(text.find("Contingência"), std::string::npos) << text;
  EXPECT_EQ(text.find("CONTINGÊNCIA"), std::string::npos) << text;
  EXPECT_EQ(text.find("Pendente"), std::string::npos) << text;
  EXPECT_NE(text.find("Protocolo"), std::string::npos) << text;
}

} // namespace pravex::workflows::test
