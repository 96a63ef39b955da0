#pragma once
// A list query: its SQL text and the values bound to its "?" placeholders, in order.
// Operator input (dates, search text) reaches the database only as bound values.
#include <QString>
#include <QVariantList>

namespace pravex::erp::lists {

struct ListQuery {
  QString sql;
  QVariantList params;

  ListQuery& operator+=(const ListQuery& other) {
    sql += other.sql;
    params += other.params;
    return *this;
  }
  friend ListQuery operator+(ListQuery a, const ListQuery& b) { return a += b; }
  friend ListQuery operator+(ListQuery a, const QString& text) { return a += ListQuery{text, {}}; }
};

} // namespace pravex::erp::lists
