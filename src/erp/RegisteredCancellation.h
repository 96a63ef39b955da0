#pragma once
// The cancellation statuses that leave a note cancelled, as the SQL list the queries filter on,
// made from the engine's one table so that the lists and the workflows never disagree.
#include "engine/webservices/CodigosStatus.h"

#include <QString>
#include <QStringList>

namespace pravex::erp {

// "'101', '135', '136', '155'"
inline QString RegisteredCancellationCodes() {
  QStringList codes;
  for (const int c : webservices::kCancelamentoRegistrado) codes << QStringLiteral("'%1'").arg(c);
  return codes.join(QStringLiteral(", "));
}

} // namespace pravex::erp
