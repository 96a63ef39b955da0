#pragma once
// Runs a list query: an open cursor whose rows are taken a screen at a time, in the query's order
// (what a list on screen does), all its rows at once, or the row of one document for a run that
// has no list on screen.
#include "erp/lists/ListQuery.h"
#include "erp/lists/ListRow.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class QSqlQuery;

namespace pravex::erp::lists {

using ListRows = std::vector<std::vector<QVariant>>;

// The query stays open, with its transaction, until its last row is taken or the cursor is
// destroyed; a list on screen therefore takes the rest soon after its first screen.
class ListCursor {
public:
  // Raises with the database's message when the query fails.
  ListCursor(const QSqlDatabase& db, const ListQuery& query);
  ~ListCursor();
  ListCursor(const ListCursor&) = delete;
  ListCursor& operator=(const ListCursor&) = delete;

  const QStringList& fields() const { return fields_; }  // upper-case field names
  bool atEnd() const { return !query_; }
  // Appends up to count rows, one value per field. Raises with the database's message when a
  // fetch fails; the cursor is then closed.
  void Take(std::size_t count, ListRows& rows);

private:
  void Finish();

  std::unique_ptr<QSqlQuery> query_;
  QStringList fields_;
};

struct FetchedRows {
  QStringList fields;  // upper-case field names
  ListRows rows;
};

// Raises with the database's message when the query fails.
FetchedRows Fetch(const QSqlDatabase& db, const ListQuery& query);

// The first row of the query whose field holds the value (compared as text); none when no row does.
std::optional<ListRow> FindRow(const QSqlDatabase& db, const ListQuery& query, const QString& field,
                               const QVariant& value);

} // namespace pravex::erp::lists
