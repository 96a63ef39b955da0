#pragma once
// The columns of the six grids, in the positions the workflows address them by.
#include "shell/lists/ListDataset.h"

namespace pravex::shell::lists {

enum class ListKind { Orders, Entries, Xmls, XmlsEntries, Issued, IssuedEntries };

std::vector<GridColumn> ColumnsOf(ListKind kind);

} // namespace pravex::shell::lists
