/*
 * Runs the query once, on the first lookup, and answers every later lookup from the kept rows.
 */
#include "composition/ItemDataset.h"

namespace pravex::composition {

RowView ItemDataset::First(long long product, long long item) {
  if (!rows_) rows_ = (dm_.*query_)(note_);
  return RowView::First(rows_->Of(product, item));
}

} // namespace pravex::composition
