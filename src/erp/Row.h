#pragma once
// One row of an ERP query under its column names, with values typed as the database gave them:
// texts, integers, fixed-point numbers (NUMERIC columns) and dates/times.
#include "engine/core/DateTime.h"
#include "engine/core/Decimal.h"

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pravex::erp {

// A TIME column carries the date 1899-12-30, the zero day of the ERP's own date-times.
using Value = std::variant<std::monostate, std::string, long long, Decimal, DateTime>;

class Row {
public:
  Row(std::shared_ptr<const std::vector<std::string>> columns, std::vector<Value> values);

  const std::vector<std::string>& columns() const { return *columns_; }
  bool has(std::string_view column) const;
  const Value& value(std::string_view column) const;
  bool isNull(std::string_view column) const;

  // Readers in the manner of the ERP's datasets: a null reads as "" / 0 / a null date.
  std::string text(std::string_view column) const;
  long long integer(std::string_view column) const;
  Decimal money(std::string_view column) const;
  DateTime dateTime(std::string_view column) const;

  // Adds a computed column.
  void append(std::string column, Value value);
  // The row without its first `count` columns; `rest` names the columns that remain.
  Row withoutLeading(std::size_t count, std::shared_ptr<const std::vector<std::string>> rest) &&;

private:
  std::shared_ptr<const std::vector<std::string>> columns_;
  std::vector<Value> values_;
};

using Rows = std::vector<Row>;

} // namespace pravex::erp
