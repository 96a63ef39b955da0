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
#include <cstring>
#include <exception>
#include <iostream>

namespace {

const char* const kUsage =
    "uso: pravexnfe [--home PASTA]\n\n"
    "Emissor de NF-e (modelo 55) e NFC-e (modelo 65) sobre o banco de dados Firebird do ERP.\n\n"
    "opções:\n"
    "  --home PASTA   a pasta base: configurações (pravexnfe.ini), conexão com o banco\n"
    "                 (dbxconnections.ini, dbxdrivers.ini), imagens (Recursos/), esquemas (Schemas/)\n"
    "                 e os arquivos XML e PDF emitidos\n"
    "  --ajuda        mostra este texto\n\n"
    "Sem --home, a pasta base é a da variável PRAVEXNFE_HOME; sem ela, a pasta do programa num build,\n"
    "ou $XDG_DATA_HOME/pravexnfe (normalmente ~/.local/share/pravexnfe) no programa instalado, criada\n"
    "na primeira execução com os padrões de /usr/share/pravexnfe.\n";

bool AskedForHelp(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i)
    for (const char* option : {"--ajuda", "--help", "-h"})
      if (std::strcmp(argv[i], option) == 0) return true;
  return false;
}

} // namespace

int main(int argc, char* argv[]) {
  if (AskedForHelp(argc, argv)) {
    std::cout << kUsage;
    return 0;
  }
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
    // A failed connection or a missing header picture stops the start with the error's message;
    // off screen nobody could close the box.
    std::cerr << e.what() << "\n";
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
      QMessageBox::critical(nullptr, QStringLiteral("Erro"), QString::fromStdString(e.what()));
    return 1;
  }
}
