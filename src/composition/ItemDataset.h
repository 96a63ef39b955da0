#pragma once
// A tax dataset of the items, read for the whole note when the first item asks for it: one
// statement per note instead of one per item, and none when no item needs the dataset.
#include "composition/RowView.h"
#include "erp/DmNFe.h"

#include <optional>

namespace pravex::composition {

class ItemDataset {
public:
  using Query = erp::RowsByItem (erp::Dm_NFe::*)(long long);

  ItemDataset(erp::Dm_NFe& dm, Query query, long long note) : dm_(dm), query_(query), note_(note) {}

  // The item's first row, as the composers read it; empty when the dataset has none for it.
  RowView First(long long product, long long item);

private:
  erp::Dm_NFe& dm_;
  Query query_;
  long long note_;
  std::optional<erp::RowsByItem> rows_;
};

} // namespace pravex::composition
