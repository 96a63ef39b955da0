/*
 * Picks the DANFE printer name from Qt's installed-printer list and the system default.
 */
#include "shell/DefaultPrinter.h"

#include <QPrinterInfo>

namespace pravex::shell {

QString DefaultPrinterName(const QStringList& installed, const QString& defaultName) {
  if (installed.isEmpty()) return QStringLiteral("Não há impressora instalada!");
  // When printers exist but none is the default, the first one listed is used.
  return defaultName.isEmpty() ? installed.constFirst() : defaultName;
}

QString ImpressoraPadrao() {
  return DefaultPrinterName(QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName());
}

} // namespace pravex::shell
