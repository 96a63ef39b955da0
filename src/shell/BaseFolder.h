#pragma once
// The program's base folder: where the settings file, the connection files, the pictures and the
// stored XML and PDF files live. "--home DIR" or the PRAVEXNFE_HOME variable name it; else it is
// the executable's folder in a build tree, the user's data folder for an installed program.
#include <QString>
#include <QStringList>

namespace pravex::shell {

// The base folder for these arguments (the command line without the program name is enough),
// without a trailing separator.
QString ResolveBaseFolder(const QStringList& arguments);

// The settings file: the executable's name with ".ini", in the base folder.
QString SettingsFilePath(const QString& baseFolder);

} // namespace pravex::shell
