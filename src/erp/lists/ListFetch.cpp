#include "erp/lists/ListFetch.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <stdexcept>

namespace pravex::erp::lists {

FetchedRows Fetch(const QSqlDatabase& db, const ListQuery& query) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare(query.sql)) throw std::runtime_error(q.lastError().text().toStdString());
  for (const QVariant& p : query.params) q.addBindValue(p);
  if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
  const QSqlRecord record = q.record();
  FetchedRows fetched;
  for (int i = 0; i < record.count(); ++i) fetched.fields << record.fieldName(i).toUpper();
  while (q.next()) {
    std::vector<QVariant> row(static_cast<std::size_t>(record.count()));
    for (int i = 0; i < record.count(); ++i) row[static_cast<std::size_t>(i)] = q.value(i);
    fetched.rows.push_back(std::move(row));
  }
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
