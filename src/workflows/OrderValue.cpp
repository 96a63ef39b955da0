/*
 * Reads an order's value from its list row and checks the note total the composer will use.
 */
#include "workflows/OrderValue.h"

#include "composition/RowView.h"

namespace pravex::workflows {

bool NoteValuePositive(erp::Dm_NFe& dm, long long orderId) {
  const erp::Rows totals = dm.ICMSTot(orderId);
  return !totals.empty() && composition::RowView::First(totals).Money("VL_NF") > Decimal(0);
}

double OrderValue(const ListRow& row) {
  QString text = row.Text(QStringLiteral("VALOR")).trimmed();
  // A decimal comma is read as a point, so "12,50" gives 12.5.
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double value = text.toDouble(&ok);
  return ok ? value : 0;
}

} // namespace pravex::workflows
