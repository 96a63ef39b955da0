/*
 * Splits a whole-note result into groups keyed by the (product, item) pair taken from its first
 * two columns, and strips those two columns from every row. A lookup of an absent pair returns one
 * shared empty list.
 */
#include "erp/RowsByItem.h"

namespace pravex::erp {
namespace {

constexpr std::size_t kKeyColumns = 2;

} // namespace

RowsByItem::RowsByItem(Rows rows) {
  if (rows.empty()) return;
  const std::vector<std::string>& columns = rows.front().columns();
  const std::string product = columns.at(0), item = columns.at(1);
  // All stripped rows share this single list of the remaining names.
  const auto rest = std::make_shared<const std::vector<std::string>>(columns.begin() + kKeyColumns, columns.end());
  for (Row& row : rows) {
    // The keys are read through integer(), so ids that come back as text are parsed.
    const std::pair key(row.integer(product), row.integer(item));
    byItem_[key].push_back(std::move(row).withoutLeading(kKeyColumns, rest));
  }
}

const Rows& RowsByItem::Of(long long product, long long item) const {
  static const Rows none;
  const auto it = byItem_.find({product, item});
  return it == byItem_.end() ? none : it->second;
}

} // namespace pravex::erp
