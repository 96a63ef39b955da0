// doc-shots HOME OUTDIR: the main window over the base folder HOME, drawn off screen, one picture
// per list page ("Saídas" and the issued notes) into OUTDIR, and the connection page a first start
// shows, filled from HOME's connection file. With the demo's access code in
// PRAVEXNFE_CODIGO_ACESSO the window is in homologation, as the demo opens it.
#include "erp/Dm.h"
#include "erp/DmNFe.h"
#include "operator/HeadlessOperator.h"
#include "session/DataModuleSource.h"
#include "shell/ConnectionPage.h"
#include "shell/F_PravexNFe.h"

#include <QApplication>
#include <QTabWidget>

#include <cstdlib>
#include <optional>
#include <iostream>

int main(int argc, char* argv[]) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  if (argc != 3) {
    std::cerr << "usage: doc-shots HOME OUTDIR\n";
    return 2;
  }
  const QString home = QString::fromLocal8Bit(argv[1]);
  const QString out = QString::fromLocal8Bit(argv[2]);
  auto save = [&out](QWidget& widget, const char* file) {
    QApplication::processEvents();
    if (widget.grab().save(out + QLatin1Char('/') + QString::fromLatin1(file))) return true;
    std::cerr << "could not write " << file << "\n";
    return false;
  };
  try {
    pravex::erp::Dm dm(home.toStdString());
    dm.connect();
    pravex::erp::Dm_NFe dmNFe(dm.MyDB());
    pravex::session::DataModuleSource erp(dm, dmNFe);
    pravex::HeadlessOperator op;
    pravex::shell::F_PravexNFe::Context context{home, home + QStringLiteral("/pravexnfe.ini"), &erp, &op};
    if (qEnvironmentVariableIsSet("PRAVEXNFE_CODIGO_ACESSO"))
      context.startAccessCode = [] { return std::optional<QString>(qEnvironmentVariable("PRAVEXNFE_CODIGO_ACESSO")); };
    pravex::shell::F_PravexNFe window(context);
    // The window's own size; the offscreen screen is smaller than a desktop.
    window.setFixedSize(1360, 700);
    window.show();
    struct Shot {
      pravex::session::Page page;
      const char* file;
    };
    for (const Shot& shot : {Shot{pravex::session::pgSaidas, "main-window.png"},
                             Shot{pravex::session::pgNFs, "main-window-notas.png"}}) {
      window.BringToFront(shot.page);
      if (!save(window, shot.file)) return 1;
    }
    pravex::shell::ConnectionPage page(home, QStringLiteral("O arquivo do banco de dados não foi encontrado."));
    page.show();
    return save(page, "connection-page.png") ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
