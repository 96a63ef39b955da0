#pragma once
// A base folder with the demo ERP database, the connection files and the header pictures, made
// once for the whole test run; and a main window over it.
#include "erp/Dm.h"
#include "erp/DmNFe.h"
#include "session/DataModuleSource.h"
#include "shell/F_PravexNFe.h"
#include "support/ScriptedOperator.h"
#include "support/SefazSim.h"

#include <QString>

#include <filesystem>
#include <memory>
#include <string>

namespace pravex::shell::test {

// The demo base folder (made on first use); empty when it could not be made.
const QString& DemoHome();

// The demo data module with the CSC of the configuration row replaceable.
class TestErpSource : public session::ErpSource {
public:
  TestErpSource();
  session::ConfRow Conf() override;
  session::EmitenteFields Emitente() override { return source_.Emitente(); }
  QList<session::Usuario> Usuarios() override { return source_.Usuarios(); }
  QSqlDatabase Connection() override { return source_.Connection(); }
  erp::Dm_NFe& DataModule() override { return *dmNFe_; }
  bool blankCSC = false;

private:
  erp::Dm dm_;
  std::unique_ptr<erp::Dm_NFe> dmNFe_;
  session::DataModuleSource source_;
};

// A main window over the demo home with its own settings file, a scripted operator, a scripted
// access-code prompt and no printer.
struct WindowFixture {
  // `startAccessCode`: the code of --homologacao (none: the option not given).
  explicit WindowFixture(const QString& settingsText = {},
                         std::function<std::optional<QString>()> startAccessCode = {});
  ~WindowFixture();
  QString settingsFile;
  ScriptedOperator op;
  std::optional<QString> nextAccessCode;  // what the prompt answers; nothing means cancel
  int accessCodePrompts = 0;
  QStringList opened;  // files given to the desktop's viewer
  TestErpSource erp;
  std::unique_ptr<F_PravexNFe> window;
};

// A main window over a copy of the demo home of its own (its database is the test's to change),
// with the tax-authority stand-in, the test issuer's settings, no printer, the tests' access code
// and a recorded PDF viewer; the fixtures that send derive from it.
struct DemoCopyDesk {
  ~DemoCopyDesk();
  // The copy named `name`, the stand-in's service table and the settings file in it.
  void MakeHome(const char* name);
  // Opens the window on the home (again, after a close), answering through `op`.
  void OpenWindow(Operator& op);
  void CloseWindow();
  QString SettingsFile() const;
  // The order's return records, oldest first; the order's status text.
  erp::Rows ReturnRecords(long long order);
  std::string Status(long long order);
  // Makes the row whose CODIGO is `row` the selected row of a refreshed list.
  bool Select(session::List list, long long row);

  std::filesystem::path home;
  std::unique_ptr<pravex::test::SefazSim> sim;
  std::unique_ptr<erp::Dm> dm;
  std::unique_ptr<erp::Dm_NFe> dmNFe;
  std::unique_ptr<session::DataModuleSource> erp;
  std::unique_ptr<F_PravexNFe> window;
  QStringList opened;          // files given to the desktop's viewer
  bool viewerInstalled = true; // whether the viewer takes them
};

} // namespace pravex::shell::test
