#pragma once
// The printer name the DANFE reports print to (ImpressoraPadrao): the default printer, or a
// notice when no printer is installed.
#include <QString>
#include <QStringList>

namespace pravex::shell {

// The name for this list of installed printers and this default printer.
QString DefaultPrinterName(const QStringList& installed, const QString& defaultName);

// The same from the system's printer list, refreshed at each call.
QString ImpressoraPadrao();

} // namespace pravex::shell
