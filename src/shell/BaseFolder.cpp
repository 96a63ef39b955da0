/*
 * Chooses the base folder from the command line, the environment, or the default for the
 * executable's location, and names the settings file after the executable.
 */
#include "shell/BaseFolder.h"

#include "engine/config/UserBaseFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <iostream>

namespace pravex::shell {

QString ResolveBaseFolder(const QStringList& arguments) {
  QString folder;
  // "--home" counts only when a value follows it; a trailing "--home" falls through to the
  // environment variable.
  const qsizetype at = arguments.indexOf(QStringLiteral("--home"));
  if (at >= 0 && at + 1 < arguments.size())
    folder = arguments.at(at + 1);
  else if (const QString env = qEnvironmentVariable("PRAVEXNFE_HOME"); !env.isEmpty())
    folder = env;
  else
    folder = QString::fromStdString(
        DefaultBaseFolder(QCoreApplication::applicationDirPath().toStdString(), std::cerr).string());
  // Resolves a relative folder against the current directory and removes "." and ".." segments and
  // trailing separators.
  return QDir::cleanPath(QDir(folder).absolutePath());
}

QString SettingsFilePath(const QString& baseFolder) {
  const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  return baseFolder + QLatin1Char('/') + exe + QStringLiteral(".ini");
}

} // namespace pravex::shell
