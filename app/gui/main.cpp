// pravexnfe: the desktop issuer. Start-up in the order the program has always followed: random
// seed, application, connection module, data module, main window, dialog texts, message loop.
#include "TerminationSignals.h"
#include "erp/Dm.h"
#include "erp/DmNFe.h"
#include "operator/PlainFailure.h"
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
#include <functional>
#include <optional>
#include <iostream>

namespace {

const char* const kUsage =
    "uso: pravexnfe [--home PASTA] [--homologacao [--codigo-env VAR]]\n\n"
    "Emissor de NF-e (modelo 55) e NFC-e (modelo 65) sobre o banco de dados Firebird do ERP.\n\n"
    "opções:\n"
    "  --home PASTA   a pasta base: configurações (pravexnfe.ini), conexão com o banco\n"
    "                 (dbxconnections.ini, dbxdrivers.ini), imagens (Recursos/), esquemas (Schemas/)\n"
    "                 e os arquivos XML e PDF emitidos\n"
    "  --homologacao  inicia no ambiente de Homologação, com o código de acesso lido da variável\n"
    "                 de ambiente VAR (--codigo-env; PRAVEXNFE_CODIGO_ACESSO se omitida)\n"
    "  --ajuda        mostra este texto\n\n"
    "Sem --home, a pasta base é a da variável PRAVEXNFE_HOME; sem ela, a pasta do programa num build,\n"
    "ou $XDG_DATA_HOME/pravexnfe (normalmente ~/.local/share/pravexnfe) no programa instalado, criada\n"
    "na primeira execução com os padrões de /usr/share/pravexnfe.\n";

// --homologacao: the access code comes from an environment variable, never from the command line.
std::function<std::optional<QString>()> StartAccessCode(const QStringList& arguments) {
  if (!arguments.contains(QStringLiteral("--homologacao"))) return {};
  const qsizetype at = arguments.indexOf(QStringLiteral("--codigo-env"));
  const QString variable =
      at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QStringLiteral("PRAVEXNFE_CODIGO_ACESSO");
  return [variable]() -> std::optional<QString> {
    if (!qEnvironmentVariableIsSet(variable.toLocal8Bit().constData())) return std::nullopt;
    return qEnvironmentVariable(variable.toLocal8Bit().constData());
  };
}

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
  pravex::gui::TerminationSignals terminationSignals;
  const QString base = pravex::shell::ResolveBaseFolder(QApplication::arguments());
  try {
    pravex::erp::Dm dm(base.toStdString());
    dm.connect();
    pravex::gui::TerminationSignals::Install();
    pravex::erp::Dm_NFe dmNFe(dm.MyDB());
    pravex::session::DataModuleSource erp(dm, dmNFe);
    pravex::shell::F_PravexNFe::Context context{base, pravex::shell::SettingsFilePath(base), &erp};
    context.startAccessCode = StartAccessCode(QApplication::arguments());
    pravex::shell::F_PravexNFe window(context);
    pravex::shell::Traducao::ChangeValues();
    window.show();
    // Asked to end while starting (a dialog of the start may have run the signal's request).
    if (terminationSignals.Requested()) return 0;
    return QApplication::exec();
  } catch (const std::exception& e) {
    // A failed connection stops the start with the error's message, after the program's own
    // words when it is a known one; off screen nobody could close the box.
    const QString message = pravex::WithPlainFailure(QString::fromStdString(e.what()));
    std::cerr << message.toStdString() << "\n";
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
      QMessageBox::critical(nullptr, QStringLiteral("Erro"), message);
    return 1;
  }
}
