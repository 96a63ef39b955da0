// The SQL of the document lists, without a database: bound values, search columns, the queries of
// each model.
#include "erp/lists/ListSql.h"

#include <gtest/gtest.h>

namespace pravex::erp::lists {
namespace {

// Search text that looks like SQL must reach the database only through params, never spliced into
// sql. The issued-note search for the NFe model is bound once per placeholder.
TEST(ListSql, FilterValuesAndSearchTextReachTheDatabaseOnlyAsBoundValues) {
  const QString hostile = QStringLiteral("X' OR 1=1 --");
  const ListQuery search = IssuedSearch(moNFe, IssuedSearchColumn(QStringLiteral("CLIENTE")), hostile);
  EXPECT_FALSE(search.sql.contains(QStringLiteral("OR 1=1")));
  EXPECT_EQ(search.sql.count(QLatin1Char('?')), 2);  // once in each part of the union
  // Each bound copy is the raw text with % appended, so LIKE matches it as a prefix of the
  // upper-cased column.
  EXPECT_EQ(search.params, (QVariantList{QStringLiteral("X' OR 1=1 --%"), QStringLiteral("X' OR 1=1 --%")}));
  EXPECT_TRUE(search.sql.contains(QStringLiteral("UPPER(N.NFS_LKCLIENTE_NOME) LIKE ?")));
  EXPECT_TRUE(search.sql.endsWith(QStringLiteral("ORDER BY 3 DESC, 7 DESC, 8 DESC")));

  // Filter dates are bound as well, so the year never shows up in the SQL text.
  const QDate from(2024, 3, 1), to(2024, 3, 31);
  const ListQuery orders = OrdersFiltered(from, to, OrderStatus::Rejected);
  // OrderStatus::Rejected adds a status text as a third bound value, after the two dates.
  EXPECT_EQ(orders.params, (QVariantList{from, to, QStringLiteral("Autorizado o uso da NF-e")}));
  EXPECT_FALSE(orders.sql.contains(QStringLiteral("2024")));
  const ListQuery notes = IssuedFiltered(moNFCe, from, to, IssuedStatus::All);
  // The issued-note filter binds the date pair twice, as from, to, from, to.
  EXPECT_EQ(notes.params, (QVariantList{from, to, from, to}));
}

TEST(ListSql, TheSearchTextIsUpperCaseWithSlashAsHyphen) {
  // SearchKey upper-cases the text and turns / into -, so "nf/e" becomes "NF-E" and "1/2" is bound
  // as "1-2%".
  EXPECT_EQ(SearchKey(QStringLiteral("nf/e")), QStringLiteral("NF-E"));
  EXPECT_EQ(IssuedEntriesSearch(IssuedEntriesSearchColumn(QStringLiteral("NFE_ID")), QStringLiteral("1/2")).params,
            QVariantList{QStringLiteral("1-2%")});
}

// The clicked field name picks a fixed column expression. An unknown name, here one carrying SQL,
// maps to an empty string, so no caller text becomes column text.
TEST(ListSql, SearchColumnsFollowTheClickedField) {
  EXPECT_EQ(IssuedSearchColumn(QStringLiteral("NFS_ID")), QStringLiteral("CAST(NFSR_PED_NUMERO AS INTEGER)"));
  EXPECT_EQ(IssuedSearchColumn(QStringLiteral("VLR_TOTAL")), QStringLiteral("N.NFS_VLR_TOTAL_NF"));
  EXPECT_EQ(IssuedSearchColumn(QStringLiteral("CHAVE_NOTA")), QStringLiteral("NFSR_CHAVEACESSO"));
  EXPECT_EQ(IssuedEntriesSearchColumn(QStringLiteral("CLIENTE")), QStringLiteral("N.NFE_LKEMITENTE_NOME"));
  EXPECT_EQ(IssuedSearchColumn(QStringLiteral("1; DROP TABLE X")), QString());
}

// A date range needs both ends or neither. Either end alone throws IncompleteDateRange, and no
// dates at all binds no values.
TEST(ListSql, OneDateAloneIsRefused) {
  EXPECT_THROW(OrdersFiltered(QDate(2024, 1, 1), std::nullopt, OrderStatus::All), IncompleteDateRange);
  EXPECT_THROW(IssuedFiltered(moNFe, std::nullopt, QDate(2024, 1, 1), IssuedStatus::All), IncompleteDateRange);
  EXPECT_TRUE(OrdersFiltered(std::nullopt, std::nullopt, OrderStatus::All).params.isEmpty());
}

TEST(ListSql, QueriesOfEachModel) {
  // The models differ: the NFCe order list caps its rows with FIRST 3000 and tests
  // NFS_VLR_TOTAL_NF, while NFe has no cap and tests NFS_VLR_TOTAL_NFARR.
  EXPECT_FALSE(OrdersBase(moNFe).sql.contains(QStringLiteral("FIRST 3000")));
  EXPECT_TRUE(OrdersBase(moNFe).sql.contains(QStringLiteral("NS.NFS_VLR_TOTAL_NFARR > 0")));
  EXPECT_TRUE(OrdersBase(moNFCe).sql.contains(QStringLiteral("SELECT FIRST 3000")));
  EXPECT_TRUE(OrdersBase(moNFCe).sql.contains(QStringLiteral("NS.NFS_VLR_TOTAL_NF > 0")));
  // Base lists keep only the last 30 days through CURRENT_DATE - 30. A filtered list with no dates
  // has no such limit.
  for (const ListQuery& q : {OrdersBase(moNFe), XmlsBase(moNFe), IssuedBase(moNFCe)})
    EXPECT_TRUE(q.sql.contains(QStringLiteral("CURRENT_DATE - 30")));
  EXPECT_FALSE(OrdersFiltered(std::nullopt, std::nullopt, OrderStatus::All).sql.contains(QStringLiteral("CURRENT_DATE")));
  EXPECT_TRUE(XmlsBase(moNFCe).sql.endsWith(QStringLiteral("ORDER BY 9 DESC, 1 DESC")));
  EXPECT_TRUE(IssuedBase(moNFCe).sql.contains(QStringLiteral("R.NFSR_NF_MODELO = '65'")));
  EXPECT_TRUE(XmlsEntriesBase().sql.contains(QStringLiteral("FIRST 3000")));
  // IssuedStatus::None yields an empty SQL string rather than a query.
  EXPECT_TRUE(IssuedFiltered(moNFe, std::nullopt, std::nullopt, IssuedStatus::None).sql.isEmpty());
}

} // namespace
} // namespace pravex::erp::lists
