/*
 * Each lookup finds the column's position by a linear search of the shared name list, then reads
 * the value at that same index. The typed readers convert between the stored alternatives, turn a
 * null into an empty value, and throw ErpError on an unknown column or on unparsable text.
 */
#include "erp/Row.h"

#include "erp/ErpError.h"

#include <algorithm>
#include <charconv>

namespace pravex::erp {

Row::Row(std::shared_ptr<const std::vector<std::string>> columns, std::vector<Value> values)
    : columns_(std::move(columns)), values_(std::move(values)) {}

bool Row::has(std::string_view column) const {
  return std::find(columns_->begin(), columns_->end(), column) != columns_->end();
}

// An unknown name throws instead of reading as null, so a misspelled column fails loudly.
const Value& Row::value(std::string_view column) const {
  auto it = std::find(columns_->begin(), columns_->end(), column);
  if (it == columns_->end())
    throw ErpError("Campo inexistente na consulta: " + std::string(column));
  return values_[static_cast<size_t>(it - columns_->begin())];
}

bool Row::isNull(std::string_view column) const {
  return std::holds_alternative<std::monostate>(value(column));
}

std::string Row::text(std::string_view column) const {
  const Value& v = value(column);
  if (auto s = std::get_if<std::string>(&v)) return *s;
  if (auto i = std::get_if<long long>(&v)) return std::to_string(*i);
  if (auto d = std::get_if<Decimal>(&v)) return d->toPlainString();
  if (auto t = std::get_if<DateTime>(&v)) return t->isoDateTime();
  return {};
}

long long Row::integer(std::string_view column) const {
  const Value& v = value(column);
  if (auto i = std::get_if<long long>(&v)) return *i;
  // A Decimal keeps only its whole part: its raw value after truncated(0), divided by kOne.
  if (auto d = std::get_if<Decimal>(&v)) return d->truncated(0).raw() / Decimal::kOne;
  if (auto s = std::get_if<std::string>(&v)) {
    long long out = 0;
    // The whole text must be a number: "12" gives 12, while " 12" or "12a" throw. A DateTime or a
    // null gives 0.
    auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), out);
    if (ec != std::errc() || end != s->data() + s->size())
      throw ErpError("'" + *s + "' não é um valor inteiro válido (" + std::string(column) + ")");
    return out;
  }
  return 0;
}

Decimal Row::money(std::string_view column) const {
  const Value& v = value(column);
  if (auto d = std::get_if<Decimal>(&v)) return *d;
  if (auto i = std::get_if<long long>(&v)) return Decimal(*i);
  if (auto s = std::get_if<std::string>(&v)) {
    Decimal out;
    if (!Decimal::tryParse(*s, out))
      throw ErpError("'" + *s + "' não é um valor numérico válido (" + std::string(column) + ")");
    return out;
  }
  // A null or a DateTime gives a default Decimal.
  return {};
}

DateTime Row::dateTime(std::string_view column) const {
  // Any value that is not a DateTime, null included, reads as a default DateTime.
  if (auto t = std::get_if<DateTime>(&value(column))) return *t;
  return {};
}

void Row::append(std::string column, Value value) {
  // The name list is copied because the other rows of the same query share it and must keep their
  // own columns.
  auto columns = std::make_shared<std::vector<std::string>>(*columns_);
  columns->push_back(std::move(column));
  columns_ = std::move(columns);
  values_.push_back(std::move(value));
}

Row Row::withoutLeading(std::size_t count, std::shared_ptr<const std::vector<std::string>> rest) && {
  // A count larger than the row is clamped, which leaves no values.
  values_.erase(values_.begin(), values_.begin() + static_cast<std::ptrdiff_t>(std::min(count, values_.size())));
  return Row(std::move(rest), std::move(values_));
}

} // namespace pravex::erp
