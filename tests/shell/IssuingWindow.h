#pragma once
// A main window over a demo ERP database of the test's own, its settings and the tax-authority
// stand-in, with a scripted operator that notes whether the wait overlay covered each message.
#include "erp/Dm.h"
#include "erp/DmNFe.h"
#include "erp/Row.h"
#include "session/DataModuleSource.h"
#include "shell/F_PravexNFe.h"
#include "support/ScriptedOperator.h"
#include "support/SefazSim.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace pravex::shell::test {

// Whether the wait overlay covered the window when each message was shown.
class OverlayAwareOperator : public ScriptedOperator {
public:
  void ShowMessage(const QString& text) override {
    overlayAtMessage.push_back(waitOverlayOpen());
    ScriptedOperator::ShowMessage(text);
  }
  std::vector<bool> overlayAtMessage;
};

class IssuingWindow : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Refreshes the list and selects the row whose CODIGO is `id`.
  void Select(session::List list, long long id);
  // The return records of an order, oldest first.
  erp::Rows ReturnRecords(long long order);

  std::filesystem::path home;
  OverlayAwareOperator op;
  std::unique_ptr<pravex::test::SefazSim> sim;
  std::unique_ptr<erp::Dm> dm;
  std::unique_ptr<erp::Dm_NFe> dmNFe;
  std::unique_ptr<session::DataModuleSource> erp;
  std::unique_ptr<F_PravexNFe> window;
  QStringList opened;
};

} // namespace pravex::shell::test
