// pravexnfe: the desktop issuer. Start-up in the order the program has always followed: random
// seed, application, connection module, data module, main window, dialog texts, message loop; the
// connection page in place of the main window while the database cannot be opened.
#include "TerminationSignals.h"
#include "engine/config/UserBaseFolder.h"
#include "shell/BaseFolder.h"
#include "shell/ProgramStart.h"

#include <QApplication>
#include <QDateTime>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>

namespace {

const char* const kUsage =
    "uso: pravexnfe [--home PASTA] [--homologacao [--codigo-env VAR]] [--demonstracao]\n\n"
    "Emissor de NF-e (modelo 55) e NFC-e (modelo 65) sobre o banco de dados Firebird do ERP.\n\n"
    "opções:\n"
    "  --home PASTA   a pasta base: configurações (pravexnfe.ini), conexão com o banco\n"
    "                 (dbxconnections.ini, dbxdrivers.ini), imagens (Recursos/), esquemas (Schemas/)\n"
    "                 e os arquivos XML e PDF emitidos\n"
    "  --homologacao  inicia no ambiente de Homologação, com o código de acesso lido da variável\n"
    "                 de ambiente VAR (--codigo-env; PRAVEXNFE_CODIGO_ACESSO se omitida)\n"
    "  --demonstracao abre a demonstração, como o botão \"Abrir a demonstração\" da página de\n"
    "                 conexão: a pasta $XDG_DATA_HOME/pravexnfe-demonstracao, com o banco de exemplo,\n"
    "                 em Homologação\n"
    "  --ajuda        mostra este texto\n\n"
    "Sem --home, a pasta base é a da variável PRAVEXNFE_HOME; sem ela, a pasta do programa num build,\n"
    "ou $XDG_DATA_HOME/pravexnfe (normalmente ~/.local/share/pravexnfe) no programa instalado, criada\n"
    "na primeira execução com os padrões de /usr/share/pravexnfe. Quando o banco de dados não abre, a\n"
    "página de conexão pede onde ele está (ou abre a demonstração) e grava o dbxconnections.ini.\n";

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
  pravex::shell::ProgramStart::Options options;
  options.baseFolder = pravex::shell::ResolveBaseFolder(QApplication::arguments());
  options.programFolder = QCoreApplication::applicationDirPath();
  options.demoFolder = QString::fromStdString(pravex::UserDemoFolder().string());
  options.startAccessCode = StartAccessCode(QApplication::arguments());
  options.connecting = [] { pravex::gui::TerminationSignals::Install(); };
  // The reason goes to the error output as well: off screen it is all one reads of the page.
  options.failed = [](const QString& message) {
    std::cerr << message.toStdString() << "\n"
              << "Abrindo a página de conexão com o banco de dados.\n";
  };
  pravex::shell::ProgramStart start(options);
  if (QApplication::arguments().contains(QStringLiteral("--demonstracao"))) start.OpenDemo();
  else start.Start();
  // Asked to end while starting (a dialog of the start may have run the signal's request).
  if (terminationSignals.Requested()) return start.Window() ? 0 : 1;
  const int code = QApplication::exec();
  // Left from the connection page without opening a database.
  return start.Window() ? code : 1;
}
