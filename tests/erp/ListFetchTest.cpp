// The lists against the database: rows a screen at a time with the transaction ended after the
// last, and which voided numbers "Xml Saídas" shows.
#include "ErpTestHome.h"

#include "erp/Sql.h"
#include "erp/lists/ListFetch.h"
#include "erp/lists/ListSql.h"

#include <limits>

namespace pravex::erp::test {

using ListLists = ErpTest;

// 150 numbers counted down, without touching the demo's tables.
const lists::ListQuery kCountdown{QStringLiteral(
    "WITH RECURSIVE N(I) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 150) "
    "SELECT I AS CODIGO, 'PEDIDO ' || I AS CLIENTE FROM N ORDER BY I DESC"), {}};

long long OpenTransactions(Dm& dm) {
  return openQuery(dm.MyDB(), "SELECT COUNT(*) AS N FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION")
             .front().integer("N");
}

TEST_F(ListLists, RowsComeAScreenAtATimeInTheQuerysOrderAndTheTransactionEndsAfterTheLast) {
  const long long idle = OpenTransactions(*dm);
  lists::ListCursor cursor(dm->MyDB(), kCountdown);
  EXPECT_EQ(cursor.fields(), (QStringList{QStringLiteral("CODIGO"), QStringLiteral("CLIENTE")}));
  lists::ListRows rows;
  cursor.Take(64, rows);
  ASSERT_EQ(rows.size(), 64u);
  EXPECT_FALSE(cursor.atEnd());
  EXPECT_EQ(OpenTransactions(*dm), idle + 1);  // the cursor's, while it has rows to give
  cursor.Take(64, rows);
  cursor.Take(64, rows);
  ASSERT_EQ(rows.size(), 150u);
  EXPECT_TRUE(cursor.atEnd());
  EXPECT_EQ(OpenTransactions(*dm), idle);
  for (std::size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(rows[i][0].toLongLong(), 150 - static_cast<long long>(i));
  EXPECT_EQ(lists::Fetch(dm->MyDB(), kCountdown).rows, rows);
}

TEST_F(ListLists, AFailingQueryRaisesWithTheDatabasesMessage) {
  try {
    lists::ListCursor cursor(dm->MyDB(), {QStringLiteral("SELECT NO_SUCH_COLUMN FROM EMP_NFS"), {}});
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("NO_SUCH_COLUMN"), std::string::npos) << e.what();
  }
}

// A voided number is shown when its status is a number above 1, whatever else the column holds.
TEST_F(ListLists, XmlSaidasShowsTheVoidedNumbersWhoseStatusIsANumberAboveOne) {
  struct Case {
    const char* status;  // nullptr: no status
    bool shown;
  };
  const Case cases[] = {{"102", true}, {"99", true}, {"2", true}, {"1", false}, {"0", false},
                        {"", false},   {"A1", false}, {"10A", false}, {nullptr, false}};
  std::string sql;
  int number = 700;
  for (const Case& c : cases) {
    const std::string status = c.status ? "'" + std::string(c.status) + "'" : "NULL";
    sql += "INSERT INTO EMP_NFS_RETORNO (NFSR_ID, NFSR_NF_NUMERO, NFSR_NF_SERIE, NFSR_NF_MODELO, "
           "NFSR_INUT_CODSTATUS, NFSR_INUT_DATA) VALUES (" + std::to_string(90000 + number) + ", '" +
           std::to_string(number) + "', '1', '55', " + status + ", CURRENT_DATE);\n";
    ++number;
  }
  runSql(sql + "COMMIT;\n");
  const lists::FetchedRows fetched = lists::Fetch(dm->MyDB(), lists::XmlsBase(moNFe));
  const qsizetype numero = fetched.fields.indexOf(QStringLiteral("NF_NUMERO"));
  QStringList shown;
  for (const auto& row : fetched.rows) shown << row[static_cast<std::size_t>(numero)].toString().trimmed();
  number = 700;
  for (const Case& c : cases) {
    EXPECT_EQ(shown.contains(QString::number(number)), c.shown) << (c.status ? c.status : "NULL");
    ++number;
  }
}

} // namespace pravex::erp::test
