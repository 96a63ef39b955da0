#pragma once
// Where and how MyDB connects: read from "dbxconnections.ini" (section of the connection name) and
// "dbxdrivers.ini" (section of its driver) in the program's base folder.
#include <filesystem>
#include <string>

namespace pravex::erp {

inline constexpr const char* kConnectionName = "PRAVEXEMPRESARIAL";

struct ConnectionParams {
  std::string database;   // file path (embedded) or host[/port]:path (server)
  std::string user;
  std::string password;
  std::string charset = "UTF8";
  std::string role;
  int dialect = 3;

  // True when the database is reached through a Firebird server.
  bool isServer() const;
};

// MyDBBeforeConnect: loads the connection name's parameters, then the driver's settings.
// A relative database path is taken from the base folder. Throws ErpError when the connection
// file or its section is missing.
ConnectionParams MyDBBeforeConnect(const std::filesystem::path& baseFolder);

} // namespace pravex::erp
