/*
 * Builds a throwaway demo ERP home for each test by running the demo script, on the server named
 * in the environment when one is given. ErpTest then connects a Dm to that home and builds the
 * Dm_NFe module on its MyDB. runSql feeds SQL through isql; the fixture's version closes its own
 * connection first and reconnects afterwards.
 */
#include <gtest/gtest.h>

#include "ErpTestHome.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace pravex::erp::test {
namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  // An unset variable reads as empty, which serverMode takes to mean embedded.
  return v ? v : "";
}

// Single quotes keep a path with spaces as one shell word.
std::string shellQuoted(const std::string& s) { return "'" + s + "'"; }

} // namespace

bool serverMode() { return !env("PRAVEX_ERP_TEST_SERVER").empty(); }

ErpTestHome::ErpTestHome() {
  // The counter, together with the process id, keeps several homes made by one process apart.
  static int counter = 0;
  folder_ = std::filesystem::temp_directory_path() /
            ("pravex-erp-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  std::filesystem::remove_all(folder_);
  std::string command = "bash " PRAVEX_SOURCE_DIR "/scripts/make-demo-home.sh " + shellQuoted(folder_.string());
  if (serverMode())
    command = command + " --server " +
              shellQuoted(env("PRAVEX_ERP_TEST_SERVER"));
  // The script's output is discarded; a nonzero exit status throws.
  if (std::system((command + " >/dev/null").c_str()) != 0)
    throw std::runtime_error("make-demo-home.sh failed: " + command);
}

ErpTestHome::~ErpTestHome() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(folder_, ec);
}

void ErpTestHome::runSql(const std::string& statements) const {
  const auto script = folder_ / "case.sql";
  // The appended COMMIT makes the statements persist; -bail below stops isql at the first failing
  // statement.
  std::ofstream(script) << statements << "\nCOMMIT;\n";
  std::string location = (folder_ / "DB/PRAVEX.FDB").string();
  std::string credentials = "-user SYSDBA";
  if (serverMode()) {
    // On a server the location becomes the variable's host/port, a colon, then the path inside the
    // home.
    location = env("PRAVEX_ERP_TEST_SERVER") + ":" + location;
    credentials += " -password " + shellQuoted(PRAVEX_ERP_TEST_PASSWORD);
  }
  std::string command = "isql-fb -q -bail -ch UTF8 " + credentials + " -i " + shellQuoted(script.string()) + " " +
                        shellQuoted(location) + " >/dev/null";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("isql failed: " + statements);
}

bool sameRows(const Rows& a, const Rows& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Rows match only with the same column lists and the same value in every column, so order
    // matters both for rows and for columns.
    if (a[i].columns() != b[i].columns()) return false;
    for (const std::string& column : a[i].columns())
      if (a[i].value(column) != b[i].value(column)) return false;
  }
  return true;
}

void ErpTest::SetUp() {
  home = std::make_unique<ErpTestHome>();
  connect();
}

void ErpTest::runSql(const std::string& statements) {
  // The module was built on dm->MyDB(), so it is released first, then dm. Both are gone before
  // isql opens the database.
  module.reset();
  dm.reset();
  home->runSql(statements);
  connect();
}

void ErpTest::connect() {
  dm = std::make_unique<Dm>(home->folder());
  dm->connect();
  module = std::make_unique<Dm_NFe>(dm->MyDB());
}

} // namespace pravex::erp::test
