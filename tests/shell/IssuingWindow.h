#pragma once
// A main window over a demo ERP database of the test's own, its settings and the tax-authority
// stand-in, in homologation, with a scripted operator that notes whether the wait overlay covered
// each message.
#include "ShellTestHome.h"
#include "support/ScriptedOperator.h"

#include <gtest/gtest.h>

#include <string>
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

class IssuingWindow : public ::testing::Test, public DemoCopyDesk {
protected:
  // `homeName` names the copy of the demo home.
  explicit IssuingWindow(std::string homeName = "buttons") : homeName_(std::move(homeName)) {}

  void SetUp() override;
  void TearDown() override { CloseWindow(); }
  // Changes the copy's database before the window first reads it.
  virtual void PrepareHome() {}
  // Refreshes the list and selects the row whose CODIGO is `id`.
  void Select(session::List list, long long id) { ASSERT_TRUE(DemoCopyDesk::Select(list, id)); }

  // Everything the operator was told, in order.
  QString Shown() const { return op.texts().join(QStringLiteral(" | ")); }

  OverlayAwareOperator op;

private:
  std::string homeName_;
};

} // namespace pravex::shell::test
