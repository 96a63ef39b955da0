// An order whose totals do not add up: the authority (the stand-in) rejects its note by its business
// rules, and the workflow records the rejection on the order.
#include "WorkflowFixture.h"

#include "engine/webservices/CodigosStatus.h"
#include "workflows/NoteFolders.h"

namespace pravex::workflows::test {
namespace fs = std::filesystem;

class Rejection : public WorkflowTest {};

TEST_F(Rejection, AnOrderWhoseTotalDoesNotAddUpIsRejectedWith610AndTheRejectionIsRecordedOnTheOrder) {
  Start();
  // The ERP's total leaves the freight out: 327.60 where the note's values add up to 347.60.
  Exec("UPDATE EMP_NFS SET NFS_VLR_TOTAL_NF = 327.6, NFS_VLR_TOTAL_NFARR = 327.6 WHERE NFS_ID = 1001");
  Select(List::Saidas, "CODIGO", 1001);
  Emissao().btnGerarEnviarNFeClick(Selected(List::Saidas));

  const erp::Row order = Order(1001);
  EXPECT_EQ(order.text("NFS_NF_RET"),
            "610 - Rejeicao: Total da NF difere do somatorio dos Valores compoe o valor Total da NF.");
  const std::string key = order.text("NFS_NF_CHAVEACESSO");
  ASSERT_EQ(key.size(), 44u);
  EXPECT_EQ(key.substr(35, 8), order.text("NFS_NF_CNF"));
  EXPECT_FALSE(order.text("NFS_NF_NUM").empty());
  EXPECT_TRUE(fs::exists(InProcessingFolder(Home(), moNFe) + NoteFileName(key)));
  EXPECT_TRUE(ReturnRecords(1001).empty());
  // The rejected order stays in "Saídas" for the next attempt.
  EXPECT_TRUE(Listed(List::Saidas, "CODIGO", 1001));
}

// The tax reform's rules answer with four digits: the order keeps the whole code, and the code reads
// as a rejection, not as any class the engine acts on.
TEST_F(Rejection, AnOrderWhoseCbsTotalDisagreesWithItsItemsIsRejectedWith1091AndRecordedAsARejection) {
  Start();
  // The items' CBS adds up to 2.84; the ERP's total says 2.90.
  Exec("UPDATE EMP_NFS SET NFS_CBS_VLR_TOTAL = 2.9 WHERE NFS_ID = 1001");
  Select(List::Saidas, "CODIGO", 1001);
  Emissao().btnGerarEnviarNFeClick(Selected(List::Saidas));

  const std::string answer = Order(1001).text("NFS_NF_RET");
  EXPECT_EQ(answer, "1091 - Rejeição: Total de CBS difere da soma dos itens");
  EXPECT_EQ(webservices::ClasseDoStatus(std::stoi(answer)), webservices::ClasseStatus::Outra);
  EXPECT_TRUE(ReturnRecords(1001).empty());
  EXPECT_TRUE(Listed(List::Saidas, "CODIGO", 1001));
}

} // namespace pravex::workflows::test
