#include "IssuerSessionRun.h"

#include "engine/core/EDFeException.h"
#include "session/DataModuleSource.h"

#include <QGuiApplication>

#include <cstdlib>
#include <iostream>

namespace pravex::cli {

int RunOnIssuerSession(const std::string& home, Operator& op, const std::function<int(IssuerSessionParts)>& work) {
  // Drawing the DANFE into a PDF needs a GUI application, not a screen.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int argc = 1;
  char name[] = "pravexnfe";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  try {
    const QString base = QString::fromStdString(home);
    erp::Dm dm(home);
    dm.connect();
    erp::Dm_NFe dmNFe(dm.MyDB());
    session::DataModuleSource erp(dm, dmNFe);
    session::IssuerSession issuer({base, base + QStringLiteral("/pravexnfe.ini"), &erp, &op, {}, {}});
    issuer.Danfe.PrintToPdf = true;
    issuer.LoadIssuerSettings();
    return work({issuer, dm, dmNFe});
  } catch (const SilentAbort&) {
    return 1;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}

} // namespace pravex::cli
