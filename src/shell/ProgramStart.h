#pragma once
// The program's start: connects the ERP's database and opens the main window over it; when the
// database cannot be opened, the connection page instead of an exit, from which the operator saves a
// connection or opens the demonstration.
#ifndef Q_MOC_RUN
#include "erp/Dm.h"
#include "erp/DmNFe.h"
#include "session/DataModuleSource.h"
#endif
#include "shell/F_PravexNFe.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace pravex::shell {

class ConnectionPage;

class ProgramStart {
public:
  struct Options {
    QString baseFolder;
    // Where the programs are: the demo database is looked for from there.
    QString programFolder;
    // The base folder "Abrir a demonstração" makes.
    QString demoFolder;
    // The access code given at start (--homologacao).
    std::function<std::optional<QString>()> startAccessCode;
    // Runs after each attempt to connect, refused or not (the Firebird client takes the
    // termination signals over).
    std::function<void()> connecting;
    // Hears why the database could not be opened, as the page shows it.
    std::function<void(const QString&)> failed;
    // Completes the main window's context (tests: the operator, the printer, the prompts).
    std::function<void(F_PravexNFe::Context&)> adjust;
  };

  explicit ProgramStart(Options options);
  ~ProgramStart();

  // Opens the base folder's database and shows the main window; when it fails, shows the
  // connection page. True when the main window is shown.
  bool Start();

  // The main window once a database is open; null before.
  F_PravexNFe* Window() const { return window_.get(); }
  // The connection page while no database is open; null when none was needed.
  ConnectionPage* Page() const { return page_.get(); }
  // The base folder the main window runs on (the demo's after "Abrir a demonstração").
  const QString& OpenFolder() const { return openFolder_; }

  // "Abrir a demonstração": makes the demo base folder and opens it in homologation.
  void OpenDemo();

private:
  bool Open(const QString& folder, std::function<std::optional<QString>()> accessCode);
  void Close();
  void ShowPage(const QString& failure);

  Options options_;
  QString openFolder_;
  std::unique_ptr<ConnectionPage> page_;
  std::unique_ptr<erp::Dm> dm_;
  std::unique_ptr<erp::Dm_NFe> dmNFe_;
  std::unique_ptr<session::DataModuleSource> erp_;
  std::unique_ptr<F_PravexNFe> window_;
};

} // namespace pravex::shell
