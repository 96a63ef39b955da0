/*
 * Owns the chain from database to main window. Open builds Dm and connects it, then builds Dm_NFe
 * over its database, the DataModuleSource over both, and finally the F_PravexNFe window with that
 * source in its context. Any std::exception along the way tears everything down and shows the
 * ConnectionPage, whose signals retry the base folder or open the demo. Close destroys the objects
 * in reverse order, window first.
 */
#include "shell/ProgramStart.h"

#include "operator/PlainFailure.h"
#include "shell/BaseFolder.h"
#include "shell/ConnectionPage.h"
#include "shell/DemoBaseFolder.h"
#include "shell/DialogTexts.h"

#include <exception>

namespace pravex::shell {

ProgramStart::ProgramStart(Options options) : options_(std::move(options)) {}

// The window goes before the connection it reads, the page last.
ProgramStart::~ProgramStart() { Close(); }

bool ProgramStart::Start() { return Open(options_.baseFolder, options_.startAccessCode); }

void ProgramStart::Close() {
  window_.reset();
  erp_.reset();
  dmNFe_.reset();
  dm_.reset();
}

bool ProgramStart::Open(const QString& folder, std::function<std::optional<QString>()> accessCode) {
  // A later Open, for example one triggered from the page, first drops any window and connection
  // already open.
  Close();
  try {
    dm_ = std::make_unique<erp::Dm>(folder.toStdString());
    std::exception_ptr refused;
    // The refusal is held so that the connecting callback runs whether or not connect threw; it is
    // then rethrown to the outer handler.
    try {
      dm_->connect();
    } catch (...) {
      refused = std::current_exception();
    }
    if (options_.connecting) options_.connecting();
    if (refused) std::rethrow_exception(refused);
    dmNFe_ = std::make_unique<erp::Dm_NFe>(dm_->MyDB());
    erp_ = std::make_unique<session::DataModuleSource>(*dm_, *dmNFe_);
    F_PravexNFe::Context context{folder, SettingsFilePath(folder), erp_.get()};
    context.startAccessCode = std::move(accessCode);
    if (options_.adjust) options_.adjust(context);
    window_ = std::make_unique<F_PravexNFe>(context);
  } catch (const std::exception& e) {
    Close();
    ShowPage(WithPlainFailure(QString::fromStdString(e.what())));
    return false;
  }
  // Reached only on success, so OpenFolder keeps the last folder that actually opened.
  openFolder_ = folder;
  Traducao::ChangeValues();
  window_->show();
  // The page is hidden rather than destroyed, because this Open may be running inside the page's
  // own signal handler.
  if (page_) page_->hide();
  return true;
}

void ProgramStart::ShowPage(const QString& failure) {
  if (options_.failed) options_.failed(failure);
  // The page is created once; later failures only change the text it shows.
  if (!page_) {
    Traducao::ChangeValues();
    page_ = std::make_unique<ConnectionPage>(options_.baseFolder, failure);
    QObject::connect(page_.get(), &ConnectionPage::ConnectionSaved, page_.get(),
                     [this] { Open(options_.baseFolder, options_.startAccessCode); });
    QObject::connect(page_.get(), &ConnectionPage::DemoAsked, page_.get(), [this] { OpenDemo(); });
    QObject::connect(page_.get(), &ConnectionPage::ConnectionTried, page_.get(), [this] {
      if (options_.connecting) options_.connecting();
    });
  } else {
    page_->ShowFailure(failure);
  }
  page_->show();
}

void ProgramStart::OpenDemo() {
  DemoBaseFolder demo;
  try {
    demo = MakeDemoBaseFolder(options_.demoFolder, options_.programFolder, SettingsFilePath(options_.demoFolder));
  } catch (const std::exception& e) {
    ShowPage(QString::fromStdString(e.what()));
    return;
  }
  // The demo's access code is captured by value, so the lambda returns the same code on every
  // later request.
  Open(demo.folder, [code = demo.accessCode]() -> std::optional<QString> { return code; });
}

} // namespace pravex::shell
