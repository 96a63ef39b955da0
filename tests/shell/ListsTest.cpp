// The lists: the sorting by title clicks, the state colours, and the rows taken as the grid
// scrolls and while the window is idle.
#include "ShellTestHome.h"

#include "shell/lists/ListColours.h"
#include "shell/lists/ListColumns.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>

#include <memory>
#include <gtest/gtest.h>

namespace pravex::shell::lists {
namespace {

// Builds a dataset with the kind's columns and loads the given rows into it, with no database.
std::unique_ptr<ListDataset> Rows(ListKind kind, const QStringList& fields, std::vector<std::vector<QVariant>> rows) {
  auto d = std::make_unique<ListDataset>(QStringLiteral("t"), ColumnsOf(kind));
  d->Load(fields, std::move(rows));
  return d;
}

// Reads CODIGO of each row in the order the dataset currently holds them.
QList<int> Codes(const ListDataset& d) {
  QList<int> out;
  for (int r = 0; r < d.rowCount(); ++r) out << d.value(r, QStringLiteral("CODIGO")).toInt();
  return out;
}

TEST(ListSorting, ClicksOnOneTitleSortAscendingDescendingAscending) {
  ListDataset d(QStringLiteral("GRIDNotas"), ColumnsOf(ListKind::Orders));
  // Row 2 has a null NOTA, so the checks below show where empties fall in each direction.
  d.Load({"CODIGO", "NOTA", "CLIENTE"}, {{1, 20, "B"}, {2, QVariant(), "A"}, {3, 10, "C"}});
  const int nota = d.columnOf(QStringLiteral("NOTA"));
  const int cliente = d.columnOf(QStringLiteral("CLIENTE"));
  auto codes = [&] { return Codes(d); };
  d.TitleClick(nota);
  // Ascending on NOTA puts the null first, then 10, then 20, which gives codes 2, 3, 1.
  EXPECT_EQ(codes(), (QList<int>{2, 3, 1}));  // empty first, then ascending
  EXPECT_EQ(d.sortFieldNames(), QStringLiteral("NOTA"));
  EXPECT_TRUE(d.headerData(nota, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
  d.TitleClick(nota);
  // The second click reverses the order, putting the null last. sortFieldNames then reports no
  // field.
  EXPECT_EQ(codes(), (QList<int>{1, 3, 2}));
  EXPECT_EQ(d.sortFieldNames(), QString());
  d.TitleClick(nota);
  EXPECT_EQ(codes(), (QList<int>{2, 3, 1}));
  d.TitleClick(cliente);
  // A click on another title sorts by CLIENTE ascending (A, B, C gives 2, 1, 3) and moves the bold
  // font to that title.
  EXPECT_EQ(codes(), (QList<int>{2, 1, 3}));
  EXPECT_FALSE(d.headerData(nota, Qt::Horizontal, Qt::FontRole).isValid());
  EXPECT_TRUE(d.headerData(cliente, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
}

// 200 orders counted down by a query that touches none of the demo's tables.
const ListQuery kCountdown{QStringLiteral(
    "WITH RECURSIVE N(I) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 200) "
    "SELECT I AS CODIGO, I AS NOTA, 'CLIENTE ' || I AS CLIENTE FROM N ORDER BY I DESC"), {}};

// Expected codes for the countdown query: CountDown(200, 3) is 200, 199, 198.
QList<int> CountDown(int from, int count) {
  QList<int> out;
  for (int i = 0; i < count; ++i) out << from - i;
  return out;
}

TEST(ListFetching, TheFirstScreenComesAtOnceAndTheRestAsTheGridScrollsOrTheWindowIsIdle) {
  test::TestErpSource erp;
  ListDataset d(QStringLiteral("GRIDNotas"), ColumnsOf(ListKind::Orders));
  d.setQuery(kCountdown);
  d.Reopen(erp.Connection());
  // Reopen takes only one screen of rows. canFetchMore reports that the rest are still waiting.
  EXPECT_EQ(d.rowCount(), static_cast<int>(ListDataset::kScreenRows));
  ASSERT_TRUE(d.canFetchMore({}));
  // A single fetchMore adds exactly one more screen.
  d.fetchMore({});  // the grid scrolled past the last row
  EXPECT_EQ(Codes(d), CountDown(200, 2 * ListDataset::kScreenRows));
  QElapsedTimer waited;
  waited.start();
  while (d.canFetchMore({}) && waited.elapsed() < 10000) QCoreApplication::processEvents();
  EXPECT_EQ(Codes(d), CountDown(200, 200));
}

TEST(ListFetching, FindingAndSortingTakeTheRowsNotYetFetched) {
  test::TestErpSource erp;
  ListDataset d(QStringLiteral("GRIDNotas"), ColumnsOf(ListKind::Orders));
  d.setQuery(kCountdown);
  d.Reopen(erp.Connection());
  // RowOf reaches rows not yet fetched. In the list counting 200 down to 1, CODIGO 3 sits at index
  // 200 - 3 = 197, and 201 is absent, so -1.
  EXPECT_EQ(d.RowOf(QStringLiteral("CODIGO"), 3), 197);
  EXPECT_EQ(d.RowOf(QStringLiteral("CODIGO"), 201), -1);
  // Reopening starts again from a single screen, so the sort has to fetch the remainder itself.
  d.Reopen(erp.Connection());
  d.TitleClick(d.columnOf(QStringLiteral("NOTA")));
  EXPECT_EQ(d.rowCount(), 200);
  // Ascending NOTA puts CODIGO 1 first, which is possible only after all 200 rows were read.
  EXPECT_EQ(d.value(0, QStringLiteral("CODIGO")).toInt(), 1);
  EXPECT_FALSE(d.canFetchMore({}));
}

TEST(ListFetching, AFailureAfterTheFirstScreenIsToldAndTheRowsReadStay) {
  test::TestErpSource erp;
  ListDataset d(QStringLiteral("GRIDNotas"), ColumnsOf(ListKind::Orders));
  // Row 100 divides by zero, after the first screen.
  d.setQuery({QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 FROM RDB$DATABASE UNION ALL "
                             "SELECT I + 1 FROM N WHERE I < 200) SELECT I AS CODIGO, 1 / (100 - I) AS NOTA FROM N"),
              {}});
  QStringList told;
  QObject::connect(&d, &ListDataset::fetchFailed, [&](const QString& message) { told << message; });
  d.Reopen(erp.Connection());
  EXPECT_EQ(d.rowCount(), static_cast<int>(ListDataset::kScreenRows));
  d.fetchMore({});
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains(QStringLiteral("divide"), Qt::CaseInsensitive)) << told[0].toStdString();
  // The 99 rows read before the failure stay, and no further fetching is offered.
  EXPECT_EQ(d.rowCount(), 99);
  EXPECT_FALSE(d.canFetchMore({}));
}

// One row of one list kind and the colours expected for it. nfce selects the model 65 rules.
struct ColourCase {
  const char* name;
  ListKind kind;
  bool nfce;
  QStringList fields;
  std::vector<QVariant> row;
  RowColours expected;
};

TEST(ListColours, EachRuleOfEachList) {
  // A fixed noon makes the time rules repeatable: 11:56 is four minutes earlier and passes, while
  // 11:55 is five and turns teal.
  const QDateTime now(QDate(2024, 3, 10), QTime(12, 0));
  const QDate today = now.date();
  const QStringList order{"NF_NUM", "NF_RET"};
  const QStringList xml{"REC_DESCSTATUS", "REC_DT_ENTREGA", "REC_HR_ENTREGA", "COD_INUT"};
  const QStringList issued{"CANCELA_PROT", "CANCELA_CODSTATUS", "CORR_CODSTATUS", "CORR_PROT"};
  const QString gerado = QStringLiteral("XML gerado");
  // Each case's field names match its row values position by position. The yesterday-at-13:00 case
  // is 23 hours old, so it counts as late even though its hour is later.
  const std::vector<ColourCase> cases{
      {"order free", ListKind::Orders, false, order, {"", ""}, {}},
      {"order with reserved number", ListKind::Orders, false, order, {"000000123", ""}, {kHotLight, kWindowFrame}},
      {"order already issued 539", ListKind::Orders, false, order, {"000000123", "539 - Duplicidade"}, {kLime, kWindowFrame}},
      {"entry already issued 204", ListKind::Entries, false, order, {"", "204 - Duplicidade"}, {kLime, kWindowFrame}},
      {"order rejected otherwise", ListKind::Orders, false, order, {"", "225 - Falha"}, {}},
      // Four-digit codes of the tax reform are rejections, whatever digits they begin with.
      {"order rejected by the reform", ListKind::Orders, false, order, {"", "1091 - Rejeição: Total de CBS"}, {}},
      {"four digits beginning like 539", ListKind::Orders, false, order, {"", "5391 - Rejeição"}, {}},
      {"four digits beginning like 204", ListKind::Entries, false, order, {"", "2041 - Rejeição"}, {}},
      {"voided number", ListKind::Xmls, false, xml, {"Inutilização sem vínculo", today, QTime(8, 0), "102"}, {kSilver, kSilver}},
      {"entry xml voided", ListKind::XmlsEntries, false, xml, {gerado, today, QTime(8, 0), "102"}, {kSilver, kSilver}},
      {"nfe xml old but model 55", ListKind::Xmls, false, xml, {gerado, today, QTime(8, 0), ""}, {}},
      {"nfce within five minutes", ListKind::Xmls, true, xml, {gerado, today, QTime(11, 56), ""}, {}},
      {"nfce five minutes late", ListKind::Xmls, true, xml, {gerado, today, QTime(11, 55), ""}, {kTeal, kTeal}},
      {"nfce of yesterday at a later hour", ListKind::Xmls, true, xml, {gerado, today.addDays(-1), QTime(13, 0), ""}, {kTeal, kTeal}},
      {"nfce without time", ListKind::Xmls, true, xml, {gerado, today, QVariant(), ""}, {}},
      {"offline waiting", ListKind::Xmls, true, xml, {kOfflineStatus, today, QTime(8, 0), ""}, {kRed, kRed}},
      {"offline voided", ListKind::Xmls, true, xml, {kOfflineStatus, today, QTime(8, 0), "102"}, {kSilver, kSilver}},
      {"offline a day late", ListKind::Xmls, true, xml, {kOfflineStatus, today.addDays(-1), QTime(12, 0), ""}, {kTeal, kTeal}},
      {"issued plain", ListKind::Issued, false, issued, {"", "", "", ""}, {}},
      {"cancelled", ListKind::Issued, false, issued, {"135000000000001", "135", "", ""}, {kRed, kRed}},
      {"corrected", ListKind::IssuedEntries, false, issued, {"", "", "135", "135000000000002"}, {kGreen, kGreen}},
      {"corrected then cancelled", ListKind::Issued, false, issued, {"1350001", "135", "135", "1350002"}, {kRed, kRed}},
      {"half cancelled is not corrected", ListKind::Issued, false, issued, {"1350001", "", "135", "1350002"}, {}},
      {"cancellation refused with four digits", ListKind::Issued, false, issued, {"", "1178", "", ""}, {}},
  };
  for (const ColourCase& c : cases) {
    const auto d = Rows(c.kind, c.fields, {c.row});
    // Row 0 is the only row. The case name in the message tells which rule failed.
    EXPECT_EQ(ColoursOf(c.kind, c.nfce, *d, 0, now), c.expected) << c.name;
  }
}

} // namespace
} // namespace pravex::shell::lists
