/*
 * Runs a ListQuery on a forward-only QSqlQuery and hands out its rows. ListCursor prepares the
 * query, binds each param to the "?" placeholders in order and executes it in its constructor.
 * Take then pulls rows in batches until the result ends; at that point the query is released and
 * atEnd turns true. Fetch drains one cursor in a single call, and FindRow scans Fetch's rows for a
 * text match, turning the first one into a field-keyed ListRow.
 */
#include "erp/lists/ListFetch.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <limits>
#include <stdexcept>

namespace pravex::erp::lists {

namespace {
[[noreturn]] void Raise(const QSqlQuery& q) { throw std::runtime_error(q.lastError().text().toStdString()); }
} // namespace

ListCursor::ListCursor(const QSqlDatabase& db, const ListQuery& query) : query_(std::make_unique<QSqlQuery>(db)) {
  QSqlQuery& q = *query_;
  q.setForwardOnly(true);
  if (!q.prepare(query.sql)) Raise(q);
  for (const QVariant& p : query.params) q.addBindValue(p);
  if (!q.exec()) Raise(q);
  const QSqlRecord record = q.record();
  // Names are upper-cased so that lookups by field, as in FindRow, use upper case whatever the
  // driver returns.
  for (int i = 0; i < record.count(); ++i) fields_ << record.fieldName(i).toUpper();
}

ListCursor::~ListCursor() = default;

// Destroying the query ends the transaction the driver opened for it.
void ListCursor::Finish() { query_.reset(); }

void ListCursor::Take(std::size_t count, ListRows& rows) {
  if (!query_) return;
  QSqlQuery& q = *query_;
  const auto width = static_cast<std::size_t>(fields_.size());
  for (std::size_t taken = 0; taken < count; ++taken) {
    // next() returns false both at the end and on failure, and lastError tells the two apart; the
    // message is copied before Finish destroys the query that holds it.
    if (!q.next()) {
      if (q.lastError().isValid()) {
        const std::string message = q.lastError().text().toStdString();
        Finish();
        throw std::runtime_error(message);
      }
      Finish();
      return;
    }
    std::vector<QVariant> row(width);
    for (std::size_t i = 0; i < width; ++i) row[i] = q.value(static_cast<int>(i));
    rows.push_back(std::move(row));
  }
}

FetchedRows Fetch(const QSqlDatabase& db, const ListQuery& query) {
  ListCursor cursor(db, query);
  FetchedRows fetched{cursor.fields(), {}};
  cursor.Take(std::numeric_limits<std::size_t>::max(), fetched.rows);
  return fetched;
}

std::optional<ListRow> FindRow(const QSqlDatabase& db, const ListQuery& query, const QString& field,
                               const QVariant& value) {
  const FetchedRows fetched = Fetch(db, query);
  const qsizetype column = fetched.fields.indexOf(field);
  if (column < 0) return std::nullopt;
  for (const std::vector<QVariant>& row : fetched.rows) {
    if (row[static_cast<std::size_t>(column)].toString() != value.toString()) continue;
    std::map<QString, QVariant> values;
    for (qsizetype f = 0; f < fetched.fields.size(); ++f) values[fetched.fields[f]] = row[static_cast<std::size_t>(f)];
    return ListRow(std::move(values));
  }
  return std::nullopt;
}

} // namespace pravex::erp::lists
