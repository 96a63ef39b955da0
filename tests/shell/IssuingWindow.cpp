/*
 * Prepares each issuing test by copying the demo home under its name and letting the subclass
 * change that copy before the window opens. It then routes DANFEs to PDF, switches to homologation
 * and requires a logged-in session.
 */
#include "IssuingWindow.h"

#include "shell/SettingsPage.h"

namespace pravex::shell::test {

void IssuingWindow::SetUp() {
  MakeHome(homeName_.c_str());
  PrepareHome();
  OpenWindow(op);
  window->Session().Danfe.PrintToPdf = true;
  window->Settings->RGTipoAmb->setItemIndex(1);
  ASSERT_TRUE(window->Session().Logado());
}

} // namespace pravex::shell::test
