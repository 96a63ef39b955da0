/*
 * Owns the single Qt QIBASE connection for one base folder under a name unique to each instance,
 * so several Dm objects never share a registry entry. connect reads the parameters and checks
 * them, prepares the embedded environment when needed, then opens the connection and turns an open
 * failure into an ErpError. The destructor closes and unregisters the connection.
 */
#include "erp/Dm.h"

#include "erp/ErpError.h"
#include "erp/FirebirdEnvironment.h"

#include <QSqlError>
#include <QUuid>

namespace pravex::erp {

Dm::Dm(std::filesystem::path baseFolder)
    : baseFolder_(std::move(baseFolder)),
      connectionName_("MyDB-" + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

Dm::~Dm() {
  if (db_.isValid()) {
    db_.close();
    // The handle is released before removeDatabase, because Qt removes a connection cleanly only
    // when no QSqlDatabase copy of it is still alive.
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
  }
}

void Dm::connect() { connect(MyDBBeforeConnect(baseFolder_)); }

void Dm::connect(const ConnectionParams& params) {
  params_ = params;
  // The dialect is rejected before any environment or driver work is done.
  if (params_.dialect != 3)
    throw ErpError("SQLDialect " + std::to_string(params_.dialect) + " não suportado: o banco ERP usa o dialeto 3");
  if (!params_.isServer()) prepareFirebirdEnvironment();
  if (!QSqlDatabase::isDriverAvailable("QIBASE"))
    throw ErpError("Driver Firebird (QIBASE) do Qt não instalado");
  // The database is registered once. A later connect reuses the same entry and only sets new
  // parameters on it.
  if (!db_.isValid()) db_ = QSqlDatabase::addDatabase("QIBASE", connectionName_);
  db_.setDatabaseName(QString::fromStdString(params_.database));
  db_.setUserName(QString::fromStdString(params_.user));
  db_.setPassword(QString::fromStdString(params_.password));
  QString options = "ISC_DPB_LC_CTYPE=" + QString::fromStdString(params_.charset);
  if (!params_.role.empty()) options += ";ISC_DPB_SQL_ROLE_NAME=" + QString::fromStdString(params_.role);
  db_.setConnectOptions(options);
  if (!db_.open()) {
    QSqlError e = db_.lastError();
    // The database's own message is preferred, and the general text is used when it is empty. A
    // non-numeric native code turns into 0.
    throw ErpError((e.databaseText().isEmpty() ? e.text() : e.databaseText()).toStdString(),
                   e.nativeErrorCode().toInt());
  }
}

bool Dm::connected() const { return db_.isValid() && db_.isOpen(); }

} // namespace pravex::erp
