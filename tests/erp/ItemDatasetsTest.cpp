// The items' tax datasets, read once per note and grouped by item: every item of the demo and
// benchmark orders and entries finds exactly the rows of a statement for that item alone, in the
// order that statement gives them.
#include "ErpTestHome.h"

#include "erp/Sql.h"

namespace pravex::erp::test {
namespace {

// The statements for one item (note, product, item), as the composers once ran them per item.
#define ONE_ORDER_ITEM                                                                              \
  "FROM EMP_NFSI I JOIN EMP_NFS N ON N.NFS_ID = I.NFSI_NFS_ID "                                    \
  "JOIN EMP_PRODUTO P ON P.PRD_ID = I.NFSI_FKPRD_ID "                                              \
  "LEFT JOIN EMP_PRODUTO_CLASSFISCAL CLF ON CLF.CLF_ID = P.PRD_FKCLF_ID "                            \
  "LEFT JOIN PARAM_UF PUF ON PUF.PUF_FKCLF_ID = CLF.CLF_ID AND PUF.PUF_FKUF_ID = N.NFS_LKCLIENTE_EFKUF_ID " \
  "WHERE I.NFSI_NFS_ID = ? AND P.PRD_ID = ? AND I.NFSI_ID = ? AND I.NFSI_LINK_COMPOSTO IS NULL "
// Like ONE_ORDER_ITEM but without the note, tax-class and state joins, for datasets that read only
// item and product columns. The parameters are bound as note, product, item, and kit components
// (rows with NFSI_LINK_COMPOSTO set) are left out.
#define ONE_ORDER_ITEM_ONLY                                                                         \
  "FROM EMP_NFSI I JOIN EMP_PRODUTO P ON P.PRD_ID = I.NFSI_FKPRD_ID "                              \
  "WHERE I.NFSI_NFS_ID = ? AND P.PRD_ID = ? AND I.NFSI_ID = ? AND I.NFSI_LINK_COMPOSTO IS NULL "
// Entry counterpart of ONE_ORDER_ITEM with the same parameter order. It has no composite filter,
// and PARAM_UF is joined on the entry's state.
#define ONE_ENTRY_ITEM                                                                              \
  "FROM EMP_ENTRADAI I JOIN EMP_ENTRADA NE ON NE.NFE_ID = I.NFEI_NFE_ID "                          \
  "JOIN EMP_PRODUTO P ON P.PRD_ID = I.NFEI_FKPRD_ID "                                              \
  "LEFT JOIN EMP_PRODUTO_CLASSFISCAL CLF ON CLF.CLF_ID = P.PRD_FKCLF_ID "                            \
  "LEFT JOIN PARAM_UF PUF ON PUF.PUF_FKCLF_ID = CLF.CLF_ID AND PUF.PUF_FKUF_ID = NE.NFE_EFKUF_ID "     \
  "WHERE I.NFEI_NFE_ID = ? AND P.PRD_ID = ? AND I.NFEI_ID = ? "

// Pairs a per-note method with the statement whose single-item result it must reproduce for each
// item.
struct ItemDataset {
  const char* name;
  // A Dm_NFe member called with a note id, returning that note's rows grouped by product and item;
  // it is invoked through the fixture's module.
  RowsByItem (Dm_NFe::*perNote)(long long);
  // Three placeholders, bound in order as note, product and item.
  const char* perItem;
};

// Order datasets. The ST ones add the situation-5 filter, so items of products in other situations
// must have no rows there.
const ItemDataset kOrderDatasets[] = {
    {"ICMS", &Dm_NFe::ICMS,
     "SELECT I.NFSI_CST_ICMS_SPED AS CST, CLF.CLF_COD_FEDERAL AS ORIGEM, "
     "I.NFSI_ICMS_BASE_CALCULO AS VLBC_ICMS, I.NFSI_ICMS_PER_ALQ AS ALIQ_ICMS, I.NFSI_ICMS_VLR_ALQ AS VL_ICMS, "
     "I.NFSI_IPI_BASE_CALCULO AS VLBC_IPI, I.NFSI_IPI_PER_ALQ AS PERC_IPI, I.NFSI_IPI_VLR_ALQ AS VL_IPI, "
     "I.NFSI_ICMS_SUB_BASE_CALCULO AS VLBC_ICMSST, I.NFSI_ICMS_SUB_ALQ AS ALIQ_ICMSST, "
     "I.NFSI_ICMS_SUB_VLR AS VL_ICMSST, I.NFSI_ICMS_SUB_MVA AS PERC_MGVLADD, "
     "I.NFSI_ICMS_PRC_REDUCAO AS RED_BC, I.NFSI_ICMS_PRC_REDUCAO AS RED_BCST, I.NFSI_PRD_CSOSN AS CSOSN, "
     "I.NFSI_BC_DIFAL AS BC_UF_DEST, I.NFSI_BC_FCP_DIFAL AS BC_FCP_UF_DEST, "
     "I.NFSI_PER_ALIQ_FCP_DIFAL AS PERC_FCP_UF_DEST, I.NFSI_PER_ALIQ_DEST_DIFAL AS PERC_ICMS_UF_DEST, "
     "I.NFSI_PER_ALIQ_INTER_DIFAL AS PERC_ICMS_INTER, I.NFSI_VLR_FCP_DIFAL AS VLR_FCP_UF_DEST, "
     "I.NFSI_VLR_ICMS_DEST_DIFAL AS VLR_ICMS_UF_DEST, I.NFSI_VLR_ICMS_REMET_DIFAL AS VLR_ICM_UF_REMET, "
     "PUF.PUF_ICMS_DESTINATARIO AS ICMS_DESTINO, PUF.PUF_PERC_FCPOBREZA AS PERC_FCPOBREZA " ONE_ORDER_ITEM},
    {"PIS", &Dm_NFe::PIS,
     "SELECT I.NFSI_CST_PIS_SPED AS CST, I.NFSI_VL_BC_PIS_SPED AS VL_BC_PIS, "
     "I.NFSI_PER_ALIQ_PIS_SPED AS PERC_ALIQUOTA, I.NFSI_VL_ALIQ_PIS_SPED AS VL_PIS " ONE_ORDER_ITEM_ONLY},
    {"PISST", &Dm_NFe::PISST,
     "SELECT I.NFSI_VL_BC_PIS_SPED AS VL_BC_PISST, I.NFSI_PER_ALIQ_PISST AS PERC_ALIQUOTA, "
     "I.NFSI_VL_ALIQ_PISST AS VL_PISST " ONE_ORDER_ITEM_ONLY "AND P.PRD_PIS_SIT = 5"},
    {"COFINS", &Dm_NFe::COFINS,
     "SELECT I.NFSI_CST_COFINS_SPED AS CST, I.NFSI_VL_BC_COFINS_SPED AS VL_BC_COFINS, "
     "I.NFSI_PER_ALIQ_COFINS_SPED AS PERC_ALIQUOTA, I.NFSI_VL_ALIQ_COFINS_SPED AS VL_COFINS " ONE_ORDER_ITEM_ONLY},
    {"COFINSST", &Dm_NFe::COFINSST,
     "SELECT I.NFSI_VL_BC_COFINS_SPED AS VL_BC_COFINSST, I.NFSI_PER_ALIQ_COFINSST AS PERC_ALIQUOTA, "
     "I.NFSI_VL_ALIQ_COFINSST AS VL_COFINSST " ONE_ORDER_ITEM_ONLY "AND P.PRD_COFINS_SIT = 5"},
    {"IbsCbs", &Dm_NFe::IbsCbs,
     "SELECT I.NFSI_LKCOD_CST_IBSCBS AS CST_IBSCBS, I.NFSI_LKCOD_CLASSTRIB_IBSCBS AS CLASS_TRIB_IBSCBS, "
     "I.NFSI_BASE_IBSCBS AS BASE_IBSCBS, I.NFSI_ALIQ_IBS_UF AS ALQ_IBS_UF, I.NFSI_VLR_IBS_UF AS VLR_IBS_UF, "
     "I.NFSI_PER_RED_IBS_UF AS PER_RED_IBS_UF, I.NFSI_ALIQ_EFET_IBS_UF AS ALQ_EFET_IBS_UF, "
     "I.NFSI_ALIQ_IBS_MUN AS ALQ_IBS_MUN, I.NFSI_VLR_IBS_MUN AS VLR_IBS_MUN, "
     "I.NFSI_PER_RED_IBS_MUN AS PER_RED_IBS_MUN, I.NFSI_ALIQ_EFET_IBS_MUN AS ALQ_EFET_IBS_MUN, "
     "I.NFSI_VLR_TOTAL_IBS AS TOTAL_IBS, I.NFSI_ALIQ_CBS AS ALQ_CBS, I.NFSI_VLR_CBS AS VLR_CBS, "
     "I.NFSI_PER_RED_CBS AS PER_RED_CBS, I.NFSI_ALIQ_EFET_CBS AS ALQ_EFET_CBS " ONE_ORDER_ITEM_ONLY},
};

// Entry datasets. Money values are cast to NUMERIC(18,2), so the per-note methods must round each
// item the same way.
const ItemDataset kEntryDatasets[] = {
    {"ICMSDev", &Dm_NFe::ICMSDev,
     "SELECT I.NFEI_CST_ICMS_SPED AS CST, CLF.CLF_COD_FEDERAL AS ORIGEM, I.NFEI_ICMSBASE AS VLBC_ICMS, "
     "I.NFEI_ICMSAL00 AS ALIQ_ICMS, CAST(I.NFEI_ICMSVLR00 AS NUMERIC(18,2)) AS VL_ICMS, "
     "I.NFEI_IPIBASE AS VLBC_IPI, I.NFEI_IPIALIQUOTA AS PERC_IPI, "
     "CAST(I.NFEI_IPIVALOR AS NUMERIC(18,2)) AS VL_IPI, I.NFEI_ICMSSUBBASE AS VLBC_ICMSST, "
     "I.NFEI_ICMSSUBALIQUOTA AS ALIQ_ICMSST, I.NFEI_ICMSSUBVALOR AS VL_ICMSST, "
     "I.NFEI_ICMSSUBMVA AS PERC_MGVLADD, 0 AS RED_BC, 0 AS RED_BCST, I.NFEI_PRD_CSOSN AS CSOSN, "
     "PUF.PUF_ICMS_DESTINATARIO AS ICMS_DESTINO, PUF.PUF_PERC_FCPOBREZA AS PERC_FCPOBREZA " ONE_ENTRY_ITEM},
    {"PISDev", &Dm_NFe::PISDev,
     "SELECT I.NFEI_CST_PIS_SPED AS CST, I.NFEI_VL_BC_PIS_SPED AS VL_BC_PIS, "
     "I.NFEI_PER_ALIQ_PIS_SPED AS PERC_ALIQUOTA, CAST(I.NFEI_VL_ALIQ_PIS_SPED AS NUMERIC(18,2)) AS VL_PIS, "
     "I.NFEI_PRDQTDEMOV AS QTD_VENDIDA, I.NFEI_VL_ALIQ_PIS_SPED AS VL_ALIQUOTA " ONE_ENTRY_ITEM},
    {"PISSTDev", &Dm_NFe::PISSTDev,
     "SELECT I.NFEI_VL_BC_PIS_SPED AS VL_BC_PISST, I.NFEI_PER_ALIQ_PIS_SPED AS PERC_ALIQUOTA, "
     "I.NFEI_PRDQTDEMOV AS QTD_VENDIDA, I.NFEI_VLR_PISST_SPED AS VL_ALIQUOTA, "
     "CAST(I.NFEI_VLR_PISST_SPED AS NUMERIC(18,2)) AS VL_PISST " ONE_ENTRY_ITEM "AND P.PRD_PIS_SIT = 5"},
    {"COFINSDev", &Dm_NFe::COFINSDev,
     "SELECT I.NFEI_CST_COFINS_SPED AS CST, I.NFEI_VL_BC_COFINS_SPED AS VL_BC_COFINS, "
     "I.NFEI_PER_ALIQ_COFINS_SPED AS PERC_ALIQUOTA, "
     "CAST(I.NFEI_VL_ALIQ_COFINS_SPED AS NUMERIC(18,2)) AS VL_COFINS, "
     "I.NFEI_PRDQTDEMOV AS QTD_VENDIDA, I.NFEI_VL_ALIQ_COFINS_SPED AS VL_ALIQUOTA " ONE_ENTRY_ITEM},
    {"COFINSSTDev", &Dm_NFe::COFINSSTDev,
     "SELECT I.NFEI_VL_BC_COFINS_SPED AS VL_BC_COFINSST, I.NFEI_PER_ALIQ_COFINS_SPED AS PERC_ALIQUOTA, "
     "I.NFEI_PRDQTDEMOV AS QTD_VENDIDA, I.NFEI_VL_ALIQ_COFINS_SPED AS VL_ALIQUOTA, "
     "CAST(I.NFEI_VLR_COFST_SPED AS NUMERIC(18,2)) AS VL_COFINSST " ONE_ENTRY_ITEM "AND P.PRD_COFINS_SIT = 5"},
};

class ItemDatasets : public ErpTest {
protected:
  // Every item row of every note (kit components and unnamed items too), against each dataset;
  // returns how many item rows the datasets gave in all.
  std::size_t ExpectGroupedAsPerItem(const char* itemsSql, const ItemDataset* datasets, std::size_t count) {
    std::size_t compared = 0;
    // The item query is wrapped as a derived table to get each note id once.
    for (const Row& note : openQuery(dm->MyDB(), std::string("SELECT DISTINCT NOTE FROM (") + itemsSql + ")")) {
      const long long id = note.integer("NOTE");
      // The appended filter works on the NOTE alias because the item query's outer SELECT *
      // exposes it.
      const Rows items = openQuery(dm->MyDB(), std::string(itemsSql) + " WHERE NOTE = ?", {id});
      for (const ItemDataset* d = datasets; d != datasets + count; ++d) {
        // Each per-note method runs once per note and dataset, and its grouped result is then
        // checked item by item.
        const RowsByItem grouped = (module.get()->*d->perNote)(id);
        std::size_t itemsWithRows = 0;
        for (const Row& item : items) {
          const long long product = item.integer("PRODUCT"), key = item.integer("ITEM");
          // Reference result: the per-item statement run on its own for this item.
          const Rows single = openQuery(dm->MyDB(), d->perItem, {id, product, key});
          // sameRows also compares order, so the grouped rows must come in the order the single
          // statement gives them.
          EXPECT_TRUE(sameRows(grouped.Of(product, key), single))
              << d->name << " of note " << id << ", product " << product << ", item " << key;
          // An item counts here only when its reference statement gave at least one row.
          itemsWithRows += single.empty() ? 0 : 1;
          compared += single.size();
        }
        // The grouped result must hold exactly as many item groups as items with reference rows,
        // so it cannot carry rows for an item the statements don't return.
        EXPECT_EQ(grouped.ItemCount(), itemsWithRows) << d->name << " of note " << id << " has rows of no item";
      }
    }
    // This is the total of reference rows over all notes and datasets; the caller uses it as a
    // floor to confirm the comparisons really ran.
    return compared;
  }
};

// The outer SELECT * lets callers append WHERE NOTE = ? on the inner aliases.
constexpr char kOrderItems[] =
    "SELECT * FROM (SELECT NFSI_NFS_ID AS NOTE, NFSI_FKPRD_ID AS PRODUCT, NFSI_ID AS ITEM FROM EMP_NFSI)";
constexpr char kEntryItems[] =
    "SELECT * FROM (SELECT NFEI_NFE_ID AS NOTE, NFEI_FKPRD_ID AS PRODUCT, NFEI_ID AS ITEM FROM EMP_ENTRADAI)";

} // namespace

TEST_F(ItemDatasets, EveryItemOfTheDemoAndBenchmarkNotesGetsTheRowsOfItsOwnStatement) {
  // runSql closes the connection, loads the two fifty-item benchmark notes, and copies every
  // PARAM_UF row under key PUF_ID + 90 with destination ICMS raised by 1. The LEFT JOINs then give
  // matching ICMS items two rows each.
  runSql("INPUT '" PRAVEX_SOURCE_DIR "/bench/fifty-item-order.sql';\n"
         "INPUT '" PRAVEX_SOURCE_DIR "/bench/fifty-item-return.sql';\n"
         // A second parameter row for a class and state the notes use: the ICMS rows of those
         // items come twice, and the composer takes the first.
         "INSERT INTO PARAM_UF SELECT 90 + PUF_ID, PUF_FKCLF_ID, PUF_FKUF_ID, PUF_ICMS_DESTINATARIO + 1, "
         "PUF_PERC_FCPOBREZA FROM PARAM_UF;");
  // Product 108, item 2 of entry 123 now has two ICMS rows, which shows the copied parameters
  // reached the joined data before the grouped and per-item results are compared.
  ASSERT_EQ(module->ICMSDev(123).Of(108, 2).size(), 2u);
  // The fifty-item notes alone give an ICMS, a PIS and a COFINS row for each item.
  EXPECT_GE(ExpectGroupedAsPerItem(kOrderItems, kOrderDatasets, std::size(kOrderDatasets)), 150u);
  // The same floor applies to the entries: the fifty-item return gives three rows for each of its
  // items.
  EXPECT_GE(ExpectGroupedAsPerItem(kEntryItems, kEntryDatasets, std::size(kEntryDatasets)), 150u);
}

} // namespace pravex::erp::test
