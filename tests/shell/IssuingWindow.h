#pragma once
// A main window that issues: over a copy of the demo home of its own, the tax-authority stand-in,
// the test certificate and homologation, with no printer; its operator is the test's.
#include "erp/Dm.h"
#include "erp/DmNFe.h"
#include "erp/Sql.h"
#include "session/DataModuleSource.h"
#include "shell/F_PravexNFe.h"
#include "support/ScriptedOperator.h"
#include "support/SefazSim.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pravex::shell::test {

class IssuingWindow : public ::testing::Test {
protected:
  // `op` answers the window's prompts; `homeName` names the copy of the demo home.
  IssuingWindow(ScriptedOperator& op, std::string homeName) : op_(op), homeName_(std::move(homeName)) {}

  void SetUp() override;
  void TearDown() override;

  void Select(session::List list, long long order);
  erp::Rows ReturnRecords(long long order);
  std::string Status(long long order);
  QString Shown() const;

  std::filesystem::path home;
  std::unique_ptr<pravex::test::SefazSim> sim;
  std::unique_ptr<erp::Dm> dm;
  std::unique_ptr<erp::Dm_NFe> dmNFe;
  std::unique_ptr<session::DataModuleSource> erp;
  std::unique_ptr<F_PravexNFe> window;
  QStringList opened;

private:
  ScriptedOperator& op_;
  std::string homeName_;
};

} // namespace pravex::shell::test
