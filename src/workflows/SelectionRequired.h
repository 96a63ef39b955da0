#pragma once
// A button that acts on the selected row of its list says which row to select when none is, before
// it asks or sends anything.
#include "workflows/SessionTypes.h"

namespace pravex::workflows {

// The rows of the lists: orders and entries ("Saídas", "Entradas"), or notes (the others).
enum class RowKind { Order, Note };

// True when there is a row; otherwise "Selecione um pedido." or "Selecione uma nota." is shown.
bool RowSelected(IssuerSession& s, const SelectedRow& row, RowKind kind);

} // namespace pravex::workflows
