/*
 * Reads MyDB's connection parameters from two INI files in the base folder. Each key is looked up
 * first in the connection's own section, then in the section of its driver, then falls back to a
 * default. After that, an embedded database path is made absolute against the base folder.
 * isServer tells a server address from a local file path by its first character and a colon.
 */
#include "erp/ConnectionParams.h"

#include "erp/ErpError.h"

#include <QSettings>
#include <QString>

namespace pravex::erp {
namespace {

QString setting(const QSettings& connection, const QSettings& driver, const QString& driverName,
                const QString& key, const QString& fallback) {
  // The connection's own value wins. The driver section is consulted only when the connection
  // omits the key.
  const QString own = QString(kConnectionName) + "/" + key;
  if (connection.contains(own)) return connection.value(own).toString();
  const QString shared = driverName + "/" + key;
  if (driver.contains(shared)) return driver.value(shared).toString();
  return fallback;
}

} // namespace

bool ConnectionParams::isServer() const {
  // A path that starts with '/' or '.' is local even if it contains a colon.
  if (database.empty() || database.front() == '/' || database.front() == '.') return false;
  // For example, "host:/dados/erp.fdb" counts as a server, while "dados/erp.fdb" does not.
  return database.find(':') != std::string::npos;
}

ConnectionParams MyDBBeforeConnect(const std::filesystem::path& baseFolder) {
  const auto connectionsFile = baseFolder / "dbxconnections.ini";
  if (!std::filesystem::exists(connectionsFile))
    throw ErpError("Arquivo de conexão não encontrado: " + connectionsFile.string());
  QSettings connection(QString::fromStdString(connectionsFile.string()), QSettings::IniFormat);
  QSettings driver(QString::fromStdString((baseFolder / "dbxdrivers.ini").string()), QSettings::IniFormat);
  if (!connection.childGroups().contains(kConnectionName))
    throw ErpError(std::string("Conexão ") + kConnectionName + " não definida em " + connectionsFile.string());

  // The driver name selects the section of dbxdrivers.ini, and it defaults to "Firebird".
  const QString driverName = connection.value(QString(kConnectionName) + "/DriverName", "Firebird").toString();
  ConnectionParams p;
  p.database = setting(connection, driver, driverName, "Database", "").toStdString();
  p.user = setting(connection, driver, driverName, "User_Name", "").toStdString();
  p.password = setting(connection, driver, driverName, "Password", "").toStdString();
  p.charset = setting(connection, driver, driverName, "ServerCharSet", "UTF8").toStdString();
  p.role = setting(connection, driver, driverName, "RoleName", "").toStdString();
  p.dialect = setting(connection, driver, driverName, "SQLDialect", "3").toInt();
  if (p.database.empty())
    throw ErpError(std::string("Banco de dados não informado na conexão ") + kConnectionName);
  // For example, "dados/erp.fdb" becomes <baseFolder>/dados/erp.fdb after lexically_normal. Server
  // addresses are left untouched.
  if (!p.isServer() && std::filesystem::path(p.database).is_relative())
    p.database = (baseFolder / p.database).lexically_normal().string();
  return p;
}

} // namespace pravex::erp
