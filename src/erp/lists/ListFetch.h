#pragma once
// Runs a list query and takes all its rows: what a list shows, and the row of one document for a
// run that has no list on screen.
#include "erp/lists/ListQuery.h"
#include "erp/lists/ListRow.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace pravex::erp::lists {

struct FetchedRows {
  QStringList fields;  // upper-case field names
  std::vector<std::vector<QVariant>> rows;
};

// Raises with the database's message when the query fails.
FetchedRows Fetch(const QSqlDatabase& db, const ListQuery& query);

// The first row of the query whose field holds the value (compared as text); none when no row does.
std::optional<ListRow> FindRow(const QSqlDatabase& db, const ListQuery& query, const QString& field,
                               const QVariant& value);

} // namespace pravex::erp::lists
