#include "workflows/OrderValue.h"

namespace pravex::workflows {

double OrderValue(const ListRow& row) {
  QString text = row.Text(QStringLiteral("VALOR")).trimmed();
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double value = text.toDouble(&ok);
  return ok ? value : 0;
}

} // namespace pravex::workflows
