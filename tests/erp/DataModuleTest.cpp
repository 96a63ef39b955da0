/*
 * Exercises the Dm_NFe data module against the demo database. It covers the number counter of each
 * note model, settings and users, and writes of order and entry link columns. It also covers
 * appending return records and additional information, and reading back a removed order's e-mail
 * data. Each test gets a freshly built home from the ErpTest fixture, so rows written by one test
 * are not seen by the next.
 */
#include "ErpTestHome.h"

#include "erp/ErpError.h"
#include "erp/Sql.h"

namespace pravex::erp::test {

using DataModule = ErpTest;

TEST_F(DataModule, ReservingANumberAdvancesOnlyThatModelsCounter) {
  Rows counters = module->NumNota();
  ASSERT_EQ(counters.size(), 1u);
  EXPECT_EQ(counters[0].integer("CONF_NFE_NUMERO_FINAL"), 120);
  EXPECT_EQ(counters[0].integer("CONF_NFCE_NUMERO_FINAL"), 45);

  // Each call advances the counter of its model and returns the new final value. Model 55 goes 120
  // → 121 → 122 while the NFC-e counter stays at 45; model 65 then goes 45 → 46.
  EXPECT_EQ(module->ReserveNextNumber(55), 121);
  EXPECT_EQ(module->ReserveNextNumber(55), 122);
  EXPECT_EQ(module->NumNota()[0].integer("CONF_NFCE_NUMERO_FINAL"), 45);
  EXPECT_EQ(module->ReserveNextNumber(65), 46);
  EXPECT_EQ(module->NumNota()[0].integer("CONF_NFE_NUMERO_FINAL"), 122);
  // A model with no counter raises instead of returning a number.
  EXPECT_THROW(module->ReserveNextNumber(57), ErpError);
}

TEST_F(DataModule, SettingsUsersAndTaxReformSwitch) {
  Rows conf = module->Conf();
  ASSERT_EQ(conf.size(), 1u);
  EXPECT_EQ(conf[0].text("UF_WS"), "BA");
  EXPECT_EQ(conf[0].text("ATIVAR_FUNCOES"), "T");
  EXPECT_EQ(conf[0].text("CONF_MSG_EMAIL"), "T");
  EXPECT_EQ(conf[0].text("CSC_ID"), "000001");
  EXPECT_EQ(conf[0].text("SSL_EMAIL"), "T");
  Rows users = module->Usuario();
  ASSERT_EQ(users.size(), 3u);
  EXPECT_EQ(users[0].integer("USER_ID"), 1);
  EXPECT_EQ(users[2].text("USER_NOME"), "FATURAMENTO");
  EXPECT_EQ(module->AtivaReforma().at(0).text("ATIVA_REFORMA"), "T");
}

TEST_F(DataModule, AMissingOrderReadsEmptyAndAnUnlinkedOrderHasNoNumber) {
  // A missing key yields an empty row set, not an exception.
  EXPECT_TRUE(module->EditarPedido(9999).empty());
  Rows order = module->EditarPedido(1001);
  ASSERT_EQ(order.size(), 1u);
  EXPECT_TRUE(order[0].isNull("NFS_NF_NUM"));
  // text() reads NULL as empty, so isNull is the only way to tell a NULL column from an empty
  // string.
  EXPECT_EQ(order[0].text("NFS_NF_NUM"), "");
  EXPECT_EQ(order[0].text("NFS_NF_MSG"), "Pedido Livre");
}

TEST_F(DataModule, OrderAndEntryLinksAreWrittenAsBoundValues) {
  // The value looks like SQL. It comes back unchanged and the order count stays at the demo's 6,
  // which shows values are bound as parameters rather than spliced into the statement.
  const std::string hostile = "x'); DELETE FROM EMP_NFS; --";
  module->EditarPedidoApply(1001, {{"NFS_NF_MSG", std::string("Pedido Vinculado")},
                                   {"NFS_NF_NUM", std::string("000000121")},
                                   {"NFS_NF_MOD", std::string("55")},
                                   {"NFS_NF_RET", hostile},
                                   {"NFS_LK_INFADIC", 7LL}});
  Row order = module->EditarPedido(1001).at(0);
  EXPECT_EQ(order.text("NFS_NF_NUM"), "000000121");
  EXPECT_EQ(order.text("NFS_NF_RET"), hostile);
  EXPECT_EQ(order.integer("NFS_LK_INFADIC"), 7);
  EXPECT_EQ(openQuery(dm->MyDB(), "SELECT COUNT(*) AS N FROM EMP_NFS").at(0).integer("N"), 6);

  module->EditarEntradaApply(123, {{"NFE_NF_NUM", std::string("000000122")}, {"NFE_NF_MOD", std::string("55")}});
  EXPECT_EQ(module->EditarEntrada(123).at(0).text("NFE_NF_NUM"), "000000122");

  // Only the link columns can be written, and no column name comes from outside.
  EXPECT_THROW(module->EditarPedidoApply(1001, {{"NFS_VLR_TOTAL_NF", 0LL}}), ErpError);
  EXPECT_THROW(module->EditarPedidoApply(1001, {{"NFS_NF_MSG = 'x', NFS_ID", 1LL}}), ErpError);
  EXPECT_THROW(module->EditarEntradaApply(123, {{"NFE_VLRNF", 0LL}}), ErpError);
}

TEST_F(DataModule, ReturnRecordKeysStartAtOneAndFollowTheLargest) {
  const DateTime day = DateTime::date(2026, 3, 14);
  // Only the time fields are set; they are read back below as hour 15, minute 42, second 7 and
  // combined as 15*10000 + 42*100 + 7 = 154207.
  const DateTime time{0, 0, 0, 15, 42, 7};
  long long first = module->NFSRetornoAppend({{"NFSR_FKNFS_ID", 1001LL},
                                              {"NFSR_PED_NUMERO", std::string("001001")},
                                              {"NFSR_NF_NUMERO", std::string("000000121")},
                                              {"NFSR_NF_MODELO", std::string("55")},
                                              {"NFSR_AMBIENTE", std::string("HOMOLOGAÇÃO")},
                                              {"NFSR_RECIBO_CODSTATUS", std::string("100")},
                                              {"NFSR_DATA_AUTORIZACAO", day},
                                              {"NFSR_HORA_AUTORIZACAO", time},
                                              {"NFSR_TEMPORESPOSTA", 350LL}});
  // On the demo's empty return table the first key is 1.
  EXPECT_EQ(first, 1);
  module->EditarRetornoApply(1, {{"NFSR_NF_SERIE", std::string("1")}});
  // Moving the only record to key 40 shows that the next key follows the largest existing one: 40
  // + 1 = 41.
  executeAtomic(dm->MyDB(), "UPDATE EMP_NFS_RETORNO SET NFSR_ID = 40 WHERE NFSR_ID = 1");
  long long second = module->NFSRetornoAppend({{"NFSR_NF_NUMERO", std::string("000000100")},
                                               {"NFSR_NF_MODELO", std::string("55")}});
  EXPECT_EQ(second, 41);

  Row record = module->EditarRetorno(40).at(0);
  EXPECT_EQ(record.text("NFSR_AMBIENTE"), "HOMOLOGAÇÃO");
  EXPECT_EQ(record.text("NFSR_NF_SERIE"), "1");
  EXPECT_EQ(record.integer("NFSR_TEMPORESPOSTA"), 350);
  EXPECT_EQ(record.dateTime("NFSR_DATA_AUTORIZACAO").isoDate(), "2026-03-14");
  DateTime t = record.dateTime("NFSR_HORA_AUTORIZACAO");
  EXPECT_EQ(t.hour * 10000 + t.minute * 100 + t.second, 154207);
  // Callers may not supply NFSR_ID; the module assigns it.
  EXPECT_THROW(module->NFSRetornoAppend({{"NFSR_ID", 5LL}}), ErpError);

  // Both the cancellation and the inutilization lookups find a record by its note number.
  Rows byNumber = module->EditarRetCanc("000000121");
  ASSERT_EQ(byNumber.size(), 1u);
  EXPECT_EQ(byNumber[0].integer("NFSR_ID"), 40);
  EXPECT_EQ(module->EditarRetInut("000000121").size(), 1u);
  // CorreDup keeps only records of the given model, ordered by note number: "000000100" comes
  // before "000000121".
  Rows sameModel = module->CorreDup("55");
  ASSERT_EQ(sameModel.size(), 2u);
  EXPECT_EQ(sameModel[0].text("NFSR_NF_NUMERO"), "000000100");
  EXPECT_EQ(sameModel[1].text("NFSR_NF_NUMERO"), "000000121");
  EXPECT_TRUE(module->CorreDup("65").empty());
}

// The tax reform's rejections have four digits (1000-1178): every status column keeps the whole code.
TEST_F(DataModule, EveryStatusColumnKeepsAFourDigitCode) {
  // Each status column is written with a four-digit code and read back whole, so a column that cut
  // the code would fail here.
  const long long id = module->NFSRetornoAppend({{"NFSR_NF_NUMERO", std::string("000000122")},
                                                 {"NFSR_NF_MODELO", std::string("55")},
                                                 {"NFSR_RECIBO_CODSTATUS", std::string("1091")}});
  module->EditarRetornoApply(id, {{"NFSR_CANCELA_CODSTATUS", std::string("1178")},
                                  {"NFSR_CORR_CODSTATUS", std::string("1113")},
                                  {"NFSR_INUT_CODSTATUS", std::string("1150")}});
  const Row record = module->EditarRetorno(id).at(0);
  EXPECT_EQ(record.text("NFSR_RECIBO_CODSTATUS"), "1091");
  EXPECT_EQ(record.text("NFSR_CANCELA_CODSTATUS"), "1178");
  EXPECT_EQ(record.text("NFSR_CORR_CODSTATUS"), "1113");
  EXPECT_EQ(record.text("NFSR_INUT_CODSTATUS"), "1150");
}

TEST_F(DataModule, AdditionalInformationGetsTheKeyTheDatabaseAssigns) {
  // 4990 ASCII characters plus "ção!!" make 4995 characters but 4997 UTF8 bytes. The round trip
  // shows both the length and the accents are kept.
  const std::string longText = std::string(4990, 'x') + "ção!!";
  long long a = module->InfAdicAppend("Valor aproximado dos tributos: R$ 1,00");
  long long b = module->InfAdicAppend(longText);
  EXPECT_GT(a, 0);
  // Consecutive appends get consecutive keys from the database, which the method returns.
  EXPECT_EQ(b, a + 1);
  Rows stored = openQuery(dm->MyDB(), "SELECT INFADIC_INFCOMPL FROM EMP_NFS_INF_ADICIONAIS WHERE INFADIC_ID = ?", {b});
  EXPECT_EQ(stored.at(0).text("INFADIC_INFCOMPL"), longText);
}

TEST_F(DataModule, ARemovedOrderIsStillFoundForItsEmail) {
  // The return record links to order 1001 and carries the cancellation status and event sequence
  // that ConsultaDest reports.
  module->NFSRetornoAppend({{"NFSR_FKNFS_ID", 1001LL},
                            {"NFSR_PED_NUMERO", std::string("001001")},
                            {"NFSR_NF_NUMERO", std::string("000000121")},
                            {"NFSR_DATA_AUTORIZACAO", DateTime::date(2026, 3, 14)},
                            {"NFSR_CANCELA_CODSTATUS", std::string("135")},
                            {"NFSR_NUM_SEQEVENTO", 1LL}});
  Rows before = module->ConsultaDest(1001);
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(before[0].text("EMAIL_CADASTRO"), "compras@alfa.com.br");
  EXPECT_EQ(before[0].text("CANC_COD_STATUS"), "135");

  // Once the order row is deleted, ConsultaDest must still return the customer's e-mail, the event
  // sequence and the authorization date from the return record.
  module->DeleteOrder(1001);
  EXPECT_TRUE(module->EditarPedido(1001).empty());
  Rows after = module->ConsultaDest(1001);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].text("EMAIL_CADASTRO"), "compras@alfa.com.br");
  EXPECT_EQ(after[0].integer("NUM_SEQ_EVENTO"), 1);
  EXPECT_EQ(after[0].dateTime("DATA_EMISSAO").isoDate(), "2026-03-14");
}

TEST_F(DataModule, ADatabaseErrorCarriesTheServersMessage) {
  try {
    openQuery(dm->MyDB(), "SELECT NO_SUCH_COLUMN FROM EMP_NFS");
    FAIL();
  } catch (const ErpError& e) {
    EXPECT_NE(std::string(e.what()).find("NO_SUCH_COLUMN"), std::string::npos) << e.what();
    // Besides the message, ErpError exposes the server's numeric SQL code.
    EXPECT_EQ(e.sqlCode(), -206);
  }
}

} // namespace pravex::erp::test
