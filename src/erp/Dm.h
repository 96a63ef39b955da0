#pragma once
// TDm: the connection module with the one database connection MyDB.
#include "erp/ConnectionParams.h"

#include <QSqlDatabase>
#include <QString>

#include <filesystem>

namespace pravex::erp {

class Dm {
public:
  explicit Dm(std::filesystem::path baseFolder);
  ~Dm();
  Dm(const Dm&) = delete;
  Dm& operator=(const Dm&) = delete;

  // Connects MyDB (MyDBBeforeConnect first); throws ErpError with the database's message.
  void connect();
  // Connects MyDB with these parameters instead of the base folder's files (a connection being
  // tried before it is saved).
  void connect(const ConnectionParams& params);
  bool connected() const;
  QSqlDatabase& MyDB() { return db_; }
  const ConnectionParams& params() const { return params_; }

private:
  std::filesystem::path baseFolder_;
  QString connectionName_;
  QSqlDatabase db_;
  ConnectionParams params_;
};

} // namespace pravex::erp
