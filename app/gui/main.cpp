// pravexnfe: the desktop issuer. Start-up in the order the program has always followed: random
// seed, application, connection module, data module, main window, dialog texts, message loop.
#include "erp/Dm.h"
#include "erp/DmNFe.h"
#include "shell/BaseFolder.h"
#include "session/DataModuleSource.h"
#include "shell/DialogTexts.h"
#include "shell/F_PravexNFe.h"

#include <QApplication>
#include <QDateTime>
#include <QMessageBox>

#include <cstdlib>
#include <exception>

int main(int argc, char* argv[]) {
  std::srand(static_cast<unsigned>(QDateTime::currentMSecsSinceEpoch()));
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("pravexnfe"));
  const QString base = pravex::shell::ResolveBaseFolder(QApplication::arguments());
  try {
    pravex::erp::Dm dm(base.toStdString());
    dm.connect();
    pravex::erp::Dm_NFe dmNFe(dm.MyDB());
    pravex::session::DataModuleSource erp(dm, dmNFe);
    pravex::shell::F_PravexNFe window({base, pravex::shell::SettingsFilePath(base), &erp, nullptr, {}, {}});
    pravex::shell::Traducao::ChangeValues();
    window.show();
    return QApplication::exec();
  } catch (const std::exception& e) {
    // A failed connection or a missing header picture stops the start with the error's message.
    QMessageBox::critical(nullptr, QStringLiteral("Erro"), QString::fromStdString(e.what()));
    return 1;
  }
}
