/*
 * Returns true as soon as a row is selected; otherwise it shows the message for that kind of list
 * and returns false.
 */
#include "workflows/SelectionRequired.h"

namespace pravex::workflows {

bool RowSelected(IssuerSession& s, const SelectedRow& row, RowKind kind) {
  if (row) return true;
  s.Op().ShowMessage(kind == RowKind::Order ? QStringLiteral("Selecione um pedido.")
                                            : QStringLiteral("Selecione uma nota."));
  return false;
}

} // namespace pravex::workflows
