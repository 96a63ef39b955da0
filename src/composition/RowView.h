#pragma once
// A row of a composition query that may be missing: an empty dataset reads as nulls, as the ERP's
// datasets do ("" / 0 / a null date).
#include "erp/Row.h"

#include <string>
#include <string_view>

namespace pravex::composition {

class RowView {
public:
  RowView() = default;
  explicit RowView(const erp::Row* row) : row_(row) {}
  static RowView First(const erp::Rows& rows) { return RowView(rows.empty() ? nullptr : &rows.front()); }

  bool Empty() const { return row_ == nullptr; }
  bool Has(std::string_view column) const { return row_ && row_->has(column); }
  bool IsNull(std::string_view column) const { return !row_ || row_->isNull(column); }
  std::string Text(std::string_view column) const { return row_ ? row_->text(column) : std::string(); }
  long long Integer(std::string_view column) const { return row_ ? row_->integer(column) : 0; }
  Decimal Money(std::string_view column) const { return row_ ? row_->money(column) : Decimal(); }
  double Number(std::string_view column) const { return Money(column).toDouble(); }
  DateTime Date(std::string_view column) const;

private:
  const erp::Row* row_ = nullptr;
};

inline DateTime RowView::Date(std::string_view column) const {
  const DateTime d = row_ ? row_->dateTime(column) : DateTime{};
  return DateTime::date(d.year, d.month, d.day);
}

} // namespace pravex::composition
