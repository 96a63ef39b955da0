// Reads sharing one transaction and prepared statements: the same rows, writes still committed at
// once, and the connection back to fresh reads when the batch ends.
#include "ErpTestHome.h"

#include "erp/ErpError.h"
#include "erp/Sql.h"

namespace pravex::erp::test {
namespace {

using ReadBatchTest = ErpTest;

// Every composition read of an order, in the composer's order; the items' datasets item by item.
std::vector<Rows> compositionReads(Dm_NFe& m, long long order) {
  std::vector<Rows> out{m.IDNFe(order), m.Destinatario(order), m.TranspEndEntrega(order), m.Produtos(order)};
  const Rows items = out.back();
  for (auto query : {&Dm_NFe::ICMS, &Dm_NFe::PIS, &Dm_NFe::PISST, &Dm_NFe::COFINS, &Dm_NFe::COFINSST,
                     &Dm_NFe::IbsCbs}) {
    const RowsByItem byItem = (m.*query)(order);
    for (const Row& item : items) out.push_back(byItem.Of(item.integer("CODIGO"), item.integer("NFSI_ID")));
  }
  for (auto query : {&Dm_NFe::ICMSTot, &Dm_NFe::IbsCbsTot, &Dm_NFe::Transp, &Dm_NFe::TranspVeiculo,
                     &Dm_NFe::TranspVolume, &Dm_NFe::FormaPag, &Dm_NFe::Duplicatas, &Dm_NFe::AutDocsXml,
                     &Dm_NFe::InfAdicIbsCbs})
    out.push_back((m.*query)(order));
  return out;
}

long long nfeCounter(Dm_NFe& m) { return m.NumNota().at(0).integer("CONF_NFE_NUMERO_FINAL"); }

} // namespace

TEST_F(ReadBatchTest, ReusedStatementsGiveTheRowsOfSingleReads) {
  // Two orders one after the other: every statement runs again with other values.
  for (long long order : {1001LL, 1005LL, 1001LL}) {
    const std::vector<Rows> single = compositionReads(*module, order);
    std::vector<Rows> batched;
    {
      ReadBatch batch(dm->MyDB());
      batched = compositionReads(*module, order);
      ASSERT_EQ(batched.size(), single.size());
      for (std::size_t i = 0; i < single.size(); ++i)
        EXPECT_TRUE(sameRows(single[i], batched[i])) << "order " << order << ", read " << i;
    }
    EXPECT_GT(single.at(3).size(), 0u) << "order " << order << " has items";
  }
}

TEST_F(ReadBatchTest, AWriteInsideABatchIsCommittedAndReadBack) {
  Dm other(home->folder());
  other.connect();
  Dm_NFe otherModule(other.MyDB());
  ReadBatch batch(dm->MyDB());
  const long long before = nfeCounter(*module);
  EXPECT_EQ(module->ReserveNextNumber(55), before + 1);
  EXPECT_EQ(nfeCounter(*module), before + 1);
  EXPECT_EQ(nfeCounter(otherModule), before + 1);
  // A failing statement leaves the batch usable.
  EXPECT_THROW(openQuery(dm->MyDB(), "SELECT NO_SUCH_COLUMN FROM EMP_CONF_NFE"), ErpError);
  EXPECT_EQ(nfeCounter(*module), before + 1);
}

TEST_F(ReadBatchTest, ABatchReadsOneSnapshotAndItsEndShowsOtherWorkstationsWrites) {
  Dm other(home->folder());
  other.connect();
  Dm_NFe otherModule(other.MyDB());
  const long long before = nfeCounter(*module);
  {
    ReadBatch outer(dm->MyDB());
    EXPECT_EQ(nfeCounter(*module), before);
    otherModule.ReserveNextNumber(55);
    {
      ReadBatch inner(dm->MyDB());
      EXPECT_EQ(nfeCounter(*module), before);
    }
    EXPECT_EQ(nfeCounter(*module), before) << "an inner batch leaves the transaction to the outer one";
  }
  EXPECT_EQ(nfeCounter(*module), before + 1);
  otherModule.ReserveNextNumber(55);
  EXPECT_EQ(nfeCounter(*module), before + 2);
}

} // namespace pravex::erp::test

namespace pravex::erp::test {

using WriteUnitTest = ErpTest;

TEST_F(WriteUnitTest, WritesOfOneUnitReachTheDatabaseTogetherOrNotAtAll) {
  Dm other(home->folder());
  other.connect();
  Dm_NFe otherModule(other.MyDB());
  const auto infAdicCount = [&] {
    return openQuery(other.MyDB(), "SELECT COUNT(*) AS N FROM EMP_NFS_INF_ADICIONAIS").front().integer("N");
  };
  const long long before = infAdicCount();

  long long id = 0;
  atomically(dm->MyDB(), [&] {
    id = module->InfAdicAppend("texto da unidade");
    module->EditarPedidoApply(1001, {{"NFS_LK_INFADIC", id}, {"NFS_NF_RET", std::string("gravado junto")}});
  });
  EXPECT_EQ(infAdicCount(), before + 1);
  EXPECT_EQ(otherModule.EditarPedido(1001).at(0).integer("NFS_LK_INFADIC"), id);

  // A failing second write takes the first one back with it; the connection stays usable.
  EXPECT_THROW(atomically(dm->MyDB(), [&] {
                 module->InfAdicAppend("não deve ficar");
                 module->EditarPedidoApply(1001, {{"NFS_NF_CHAVEACESSO", std::string(60, '9')}});
               }),
               ErpError);
  EXPECT_EQ(infAdicCount(), before + 1);
  EXPECT_EQ(module->EditarPedido(1001).at(0).text("NFS_NF_RET"), "gravado junto");
}

} // namespace pravex::erp::test
