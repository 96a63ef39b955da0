#pragma once
// The rows of an item dataset read for a whole note in one statement, grouped by item: each item
// finds the rows a statement for that item alone would give, in the order the statement read them.
#include "erp/Row.h"

#include <map>
#include <utility>

namespace pravex::erp {

class RowsByItem {
public:
  RowsByItem() = default;
  // `rows` lead with two columns, the product code and the item id; the items' rows keep the
  // other columns.
  explicit RowsByItem(Rows rows);

  // The rows of one item; none when the dataset has no row for it.
  const Rows& Of(long long product, long long item) const;
  std::size_t ItemCount() const { return byItem_.size(); }

private:
  std::map<std::pair<long long, long long>, Rows> byItem_;
};

} // namespace pravex::erp
