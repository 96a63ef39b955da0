/*
 * Loads dbxconnections.ini and sets the database, user and password keys in the connection's
 * section. It then saves the file, so other sections and keys stay as loaded.
 */
#include "shell/ConnectionFile.h"

#include "session/IniDocument.h"

#include <QDir>

namespace pravex::shell {

QString ConnectionFilePath(const QString& baseFolder) { return baseFolder + QStringLiteral("/dbxconnections.ini"); }

bool SaveConnection(const QString& baseFolder, const erp::ConnectionParams& params) {
  const QString path = ConnectionFilePath(baseFolder);
  session::IniDocument file = session::IniDocument::Load(path);
  const QString section = QString::fromLatin1(erp::kConnectionName);
  // A DriverName already in the file is kept; Firebird is written only when the key is missing.
  if (!file.Value(section, QStringLiteral("DriverName")))
    file.SetText(section, QStringLiteral("DriverName"), QStringLiteral("Firebird"));
  file.SetText(section, QStringLiteral("Database"), QString::fromStdString(params.database));
  file.SetText(section, QStringLiteral("User_Name"), QString::fromStdString(params.user));
  file.SetText(section, QStringLiteral("Password"), QString::fromStdString(params.password));
  // Creates the base folder first, so a brand-new folder can hold the file; if that fails, nothing
  // is saved.
  return QDir().mkpath(baseFolder) && file.Save(path);
}

} // namespace pravex::shell
