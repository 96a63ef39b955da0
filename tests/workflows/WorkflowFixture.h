#pragma once
// A main window over its own copy of the demo base folder: demo ERP database embedded, the test
// company certificate in a private store, homologation unlocked, the DANFE printed into PDF files,
// and a tax-authority stand-in of the test's own scenarios behind a generated service table.
#include "../webservices/SefazSim.h"
#include "erp/Dm.h"
#include "erp/DmNFe.h"
#include "erp/Sql.h"
#include "shell/DataModuleSource.h"
#include "shell/F_PravexNFe.h"
#include "workflows/ScriptedOperator.h"

#include <gtest/gtest.h>

#include <QString>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pravex::workflows::test {

class WorkflowTest : public ::testing::Test {
protected:
  // The stand-in's scenarios and extra settings-file lines; called by SetUp with none.
  void Start(const std::vector<std::string>& scenarios = {}, const std::string& settings = {});
  // A new main window on the same folder and database (it reads the service table afresh).
  void OpenWindow();
  void SetUp() override;
  void TearDown() override;

  shell::F_PravexNFe& W() { return *window; }
  // Selects the row of a list whose field holds the value (fails the test when none does).
  void Select(List list, const char* field, long long value);
  erp::Rows Query(const std::string& sql, const erp::Params& params = {});
  void Exec(const std::string& sql, const erp::Params& params = {});
  erp::Row Order(long long id);
  erp::Rows ReturnRecords(long long orderId);
  std::string Home() const { return home.string(); }
  std::string LastMessage() const;

  std::filesystem::path home;
  ScriptedOperator op;
  std::unique_ptr<pravex::test::SefazSim> sim;
  std::unique_ptr<erp::Dm> dm;
  std::unique_ptr<erp::Dm_NFe> dmNFe;
  std::unique_ptr<shell::DataModuleSource> erp;
  std::unique_ptr<shell::F_PravexNFe> window;
};

std::string ReadFile(const std::string& path);
// Empty when the file is valid against the official schema, else the failures.
std::string SchemaErrors(const std::string& xmlFile, const std::string& schemaFile);
// True when xmlsec1, a verifier of its own, accepts the note's signature up to the test CA.
bool SignatureVerifies(const std::string& xmlFile);

} // namespace pravex::workflows::test
