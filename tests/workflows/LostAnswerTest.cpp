// A send whose answer never arrives, or is a duplicity: the note is consulted by its key, and an
// authorized note is recorded with its original protocol — never recorded as rejected, never sent
// twice, never given a new number.
#include "WorkflowFixture.h"

#include "workflows/NoteFolders.h"

#include <map>

namespace pravex::workflows::test {
namespace fs = std::filesystem;

class LostAnswer : public WorkflowTest {
protected:
  long long NFeCounter() { return Query("SELECT CONF_NFE_NUMERO_FINAL FROM EMP_CONF_NFE").front().integer("CONF_NFE_NUMERO_FINAL"); }
  void GenerateAndSend(long long order) {
    Select(List::Saidas, "CODIGO", order);
    Emissao().btnGerarEnviarNFeClick(Selected(List::Saidas));
  }
  // The batches the program sent, as the request files it keeps: name and time of each.
  std::map<std::string, fs::file_time_type> SentBatches() {
    std::map<std::string, fs::file_time_type> sent;
    for (const auto& entry : fs::recursive_directory_iterator(home))
      if (entry.path().filename().string().ends_with("-env-lot.xml")) sent[entry.path().string()] = entry.last_write_time();
    return sent;
  }
  void ExpectAuthorizedOnce(long long order, const std::string& key) {
    const erp::Row o = Order(order);
    EXPECT_EQ(o.text("NFS_NF_RET"), "Autorizado o uso da NF-e");
    EXPECT_EQ(o.text("NFS_NF_CHAVEACESSO"), key);
    const erp::Rows records = ReturnRecords(order);
    ASSERT_FALSE(records.empty());
    const erp::Row& r = records.back();
    EXPECT_EQ(r.text("NFSR_RECIBO_CODSTATUS"), "100");
    EXPECT_EQ(r.text("NFSR_CHAVEACESSO"), key);
    EXPECT_EQ(r.text("NFSR_RECIBO_PROTOCOLO").size(), 15u);
    EXPECT_EQ(r.text("NFSR_NF_NUMERO"), o.text("NFS_NF_NUM"));
    const DateTime now = DateTime::nowLocal();
    const std::string stored = MonthlyFolder(AuthorizedFolder(Home(), moNFe), now.year, now.month) + NoteFileName(key);
    EXPECT_EQ(SchemaErrors(stored, "procNFe_v4.00.xsd"), "");
    EXPECT_NE(ReadFile(stored).find("<nProt>" + r.text("NFSR_RECIBO_PROTOCOLO") + "</nProt>"), std::string::npos);
  }
};

TEST_F(LostAnswer, AnAnswerLostAfterTheAuthorizationIsSettledByConsultingTheKey) {
  Start({"lost-answer"});
  const long long counter = NFeCounter();
  GenerateAndSend(1001);
  const std::string key = Order(1001).text("NFS_NF_CHAVEACESSO");
  ASSERT_EQ(key.size(), 44u) << op.texts().join(QStringLiteral(" | ")).toStdString();
  ExpectAuthorizedOnce(1001, key);
  EXPECT_EQ(ReturnRecords(1001).size(), 1u);
  EXPECT_EQ(NFeCounter(), counter + 1);
  EXPECT_TRUE(LastMessage().starts_with("A SEFAZ já havia autorizado esta NF-e (protocolo ")) << LastMessage();
  EXPECT_EQ(view.page, pgNFs);
}

TEST_F(LostAnswer, UnreachableForTheConsultationTooTheOrderWaitsAndTheNextSendConsultsInsteadOfSending) {
  // The batch's answer and the consultation's are both lost: the outcome stays unknown.
  Start({"lost-answer=2"});
  const long long counter = NFeCounter();
  GenerateAndSend(1001);
  erp::Row order = Order(1001);
  const std::string key = order.text("NFS_NF_CHAVEACESSO");
  ASSERT_EQ(key.size(), 44u);
  EXPECT_EQ(order.text("NFS_NF_RET").rfind("0 - ", 0), 0u) << order.text("NFS_NF_RET");
  EXPECT_TRUE(ReturnRecords(1001).empty());
  EXPECT_TRUE(fs::exists(InProcessingFolder(Home(), moNFe) + NoteFileName(key)));
  ASSERT_FALSE(op.texts().isEmpty());
  EXPECT_TRUE(LastMessage().starts_with("A SEFAZ não respondeu ao envio desta NF-e (")) << LastMessage();
  EXPECT_TRUE(Listed(List::Saidas, "CODIGO", 1001));

  // "GERAR XML E ENVIAR" again: the pending note is consulted, found authorized, recorded; the
  // batch is not sent a second time and no new number is taken.
  const auto sent = SentBatches();
  GenerateAndSend(1001);
  ExpectAuthorizedOnce(1001, key);
  EXPECT_EQ(ReturnRecords(1001).size(), 1u);
  EXPECT_EQ(NFeCounter(), counter + 1);
  EXPECT_EQ(SentBatches(), sent);
  EXPECT_FALSE(Listed(List::Saidas, "CODIGO", 1001));
}

TEST_F(LostAnswer, ADuplicityAnswerToTheSameNoteIsSettledByConsultingTheKey) {
  Start({"lost-answer=2"});
  Select(List::Saidas, "CODIGO", 1002);
  Emissao().btnGerarClick(Selected(List::Saidas));
  const erp::Rows generated = ReturnRecords(1002);
  ASSERT_EQ(generated.size(), 1u);
  const std::string key = Order(1002).text("NFS_NF_CHAVEACESSO");

  // "ENVIAR XML": authorized, answer and consultation lost.
  Select(List::XmlSaidas, "CODIGO", generated[0].integer("NFSR_ID"));
  Emissao().btnEnviarClick(Selected(List::XmlSaidas));
  ASSERT_EQ(Order(1002).text("NFS_NF_RET").rfind("0 - ", 0), 0u) << Order(1002).text("NFS_NF_RET");
  ASSERT_EQ(ReturnRecords(1002).size(), 1u);

  // Without the pending copy the same note goes out again: the authority answers 204, and the
  // consultation that follows finds the original authorization.
  fs::remove(InProcessingFolder(Home(), moNFe) + NoteFileName(key));
  Emissao().btnEnviarClick(Selected(List::XmlSaidas));
  ExpectAuthorizedOnce(1002, key);
  EXPECT_EQ(ReturnRecords(1002).size(), 2u);
}

TEST_F(LostAnswer, ABatchStillInProcessWhenThePollsRunOutIsSettledByConsultingTheKey) {
  Start({"async-105=20"});
  S().Settings().Sincrono = false;
  GenerateAndSend(1001);
  const std::string key = Order(1001).text("NFS_NF_CHAVEACESSO");
  ASSERT_EQ(key.size(), 44u);
  ExpectAuthorizedOnce(1001, key);
  EXPECT_EQ(ReturnRecords(1001).size(), 1u);
}

} // namespace pravex::workflows::test
