#pragma once
// A fresh demo ERP database for one test, embedded, or on the test server when the CTest fixture
// started one (PRAVEX_ERP_TEST_SERVER=host/port; its SYSDBA has the shipped connection password).
#include <gtest/gtest.h>

#include "erp/Dm.h"
#include "erp/DmNFe.h"

#include <QCoreApplication>

#include <filesystem>
#include <memory>
#include <string>

namespace pravex::erp::test {

bool serverMode();

// The same columns and values, row by row.
bool sameRows(const Rows& a, const Rows& b);

class ErpTestHome {
public:
  ErpTestHome();
  ~ErpTestHome();
  const std::filesystem::path& folder() const { return folder_; }
  // Runs SQL statements on the database with isql (for preparing a case).
  void runSql(const std::string& statements) const;

private:
  std::filesystem::path folder_;
};

// Base of the database tests: a demo home, a connected MyDB and the data module on it.
class ErpTest : public ::testing::Test {
protected:
  void SetUp() override;
  // Prepares a case with isql: an embedded database admits one process at a time, so the
  // test's own connection is closed meanwhile and opened again afterwards.
  void runSql(const std::string& statements);
  void connect();
  std::unique_ptr<ErpTestHome> home;
  std::unique_ptr<Dm> dm;
  std::unique_ptr<Dm_NFe> module;
};

} // namespace pravex::erp::test
