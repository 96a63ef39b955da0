#pragma once
// Writes where MyDB connects into the base folder's dbxconnections.ini, where the program reads it:
// the connection's database, user and password (kept as the file has always kept them), the rest of
// the file as it was.
#ifndef Q_MOC_RUN
#include "erp/ConnectionParams.h"
#endif

#include <QString>

namespace pravex::shell {

QString ConnectionFilePath(const QString& baseFolder);

// False when the file cannot be written.
bool SaveConnection(const QString& baseFolder, const erp::ConnectionParams& params);

} // namespace pravex::shell
