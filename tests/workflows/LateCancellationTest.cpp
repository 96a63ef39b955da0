// A cancellation the authority registers past its deadline (155) or without linking it to the note
// (136) is a registered cancellation like 135: recorded as such, the order removed, the note listed
// among "Notas Canceladas" and never cancelled or overwritten again.
#include "WorkflowFixture.h"

#include "erp/lists/ListFetch.h"
#include "erp/lists/ListSql.h"
#include "workflows/Cancellation.h"
#include "workflows/Printing.h"

namespace pravex::workflows::test {

namespace {

const QString kReason = QStringLiteral("Cliente desistiu da compra");

} // namespace

class LateCancellation : public WorkflowTest {
protected:
  void SetUp() override {
    Start({"cancel-late"});
    key = Authorize(1001);
    ASSERT_EQ(key.size(), 44u);
    returnId = ReturnRecords(1001).front().integer("NFSR_ID");
    Select(List::NFs, "CODIGO", returnId);
  }
  erp::Row Record() { return ReturnRecords(1001).front(); }
  // The record's row in the issued-notes list of that filter, if it shows it.
  SelectedRow RowAs(erp::lists::IssuedStatus status) {
    return erp::lists::FindRow(dm->MyDB(), erp::lists::IssuedFiltered(moNFe, std::nullopt, std::nullopt, status),
                               QStringLiteral("CODIGO"), QVariant::fromValue(returnId));
  }
  bool ListedAs(erp::lists::IssuedStatus status) { return RowAs(status).has_value(); }

  std::string key;
  long long returnId = 0;
};

TEST_F(LateCancellation, AnAnswerOf155IsARegisteredCancellation) {
  op.Answer(kReason);
  const EventOutcome outcome = Cancellation(S()).btnCancXMLClick(Selected(List::NFs));

  ASSERT_EQ(outcome.StatusCode, 155) << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(outcome.Registered);
  EXPECT_TRUE(outcome.Recorded);
  EXPECT_FALSE(op.texts().contains(QStringLiteral("155 - Cancelamento homologado fora de prazo")))
      << "told like a refusal";
  const erp::Row r = Record();
  EXPECT_EQ(r.text("NFSR_CANCELA_CODSTATUS"), "155");
  EXPECT_EQ(r.text("NFSR_CANCELA_PROTOCOLO"), outcome.Protocol);
  EXPECT_EQ(r.text("NFSR_CANCELA_PROTOCOLO").size(), 15u);
  EXPECT_TRUE(dmNFe->EditarPedido(1001).empty()) << "the cancelled note's order stays";
  EXPECT_TRUE(ListedAs(erp::lists::IssuedStatus::Cancelled));
  EXPECT_FALSE(ListedAs(erp::lists::IssuedStatus::Authorized));
  EXPECT_TRUE(Listed(List::NFs, "CANCELA_CODSTATUS", QStringLiteral("155")));
  EXPECT_TRUE(Listed(List::NFs, "REC_DESCSTATUS", QStringLiteral("Cancelamento homologado fora de prazo")));

  // cancelled for good: a second cancellation is not sent
  op = ScriptedOperator();
  Select(List::NFs, "CODIGO", returnId);
  EXPECT_FALSE(Cancellation(S()).btnCancXMLClick(Selected(List::NFs)).Sent);
  EXPECT_EQ(LastMessage(), "Essa Nota Fiscal já encontra-se permanentemente cancelada!");
}

// Each registered status stored on the record reads the same everywhere: the lists put the note
// among the cancelled ones and the cancellation workflow refuses to send another.
TEST_F(LateCancellation, EachRegisteredStatusOnTheRecordLeavesTheNoteCancelled) {
  for (const char* code : {"135", "136", "155", "101"}) {
    SCOPED_TRACE(code);
    Exec("UPDATE EMP_NFS_RETORNO SET NFSR_CANCELA_CODSTATUS = ?, NFSR_CANCELA_PROTOCOLO = '135250000012345', "
         "NFSR_CANCELA_DESCSTATUS = 'registrado' WHERE NFSR_ID = ?",
         {std::string(code), returnId});
    EXPECT_TRUE(ListedAs(erp::lists::IssuedStatus::Cancelled));
    EXPECT_FALSE(ListedAs(erp::lists::IssuedStatus::Authorized));

    // the row as "Todas as Notas" shows it: the order was not moved out as a cancellation does
    op = ScriptedOperator();
    EXPECT_FALSE(Cancellation(S()).btnCancXMLClick(RowAs(erp::lists::IssuedStatus::All)).Sent);
    EXPECT_EQ(LastMessage(), "Essa Nota Fiscal já encontra-se permanentemente cancelada!");
  }
  // a refused status is no cancellation
  Exec("UPDATE EMP_NFS_RETORNO SET NFSR_CANCELA_CODSTATUS = '218' WHERE NFSR_ID = ?", {returnId});
  EXPECT_FALSE(ListedAs(erp::lists::IssuedStatus::Cancelled));
  EXPECT_TRUE(ListedAs(erp::lists::IssuedStatus::Authorized));
}

} // namespace pravex::workflows::test
