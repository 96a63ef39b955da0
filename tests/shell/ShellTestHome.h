#pragma once
// A base folder with the demo ERP database, the connection files and the header pictures, made
// once for the whole test run; and a main window over it.
#include "erp/Dm.h"
#include "erp/DmNFe.h"
#include "session/DataModuleSource.h"
#include "shell/F_PravexNFe.h"
#include "support/ScriptedOperator.h"

#include <QString>

#include <memory>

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

} // namespace pravex::shell::test
