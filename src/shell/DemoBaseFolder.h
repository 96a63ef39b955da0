#pragma once
// "Abrir a demonstração": a base folder of the user's own with the demo ERP database the program
// ships, opened in homologation with an access code made for it, so that a newcomer can try the
// program without an ERP.
#include <QString>

namespace pravex::shell {

struct DemoBaseFolder {
  QString folder;
  QString accessCode; // unlocks homologation in the folder's settings file
};

// Makes `folder` a demo base folder, or refreshes one made before (its database and settings are
// kept): the shipped defaults, the demo database of DemoTemplateFolder(programFolder) and the
// connection file pointing at it; a fresh homologation access code goes into the folder's
// `settingsFile`. Throws std::runtime_error when the demo database is not there.
DemoBaseFolder MakeDemoBaseFolder(const QString& folder, const QString& programFolder, const QString& settingsFile);

} // namespace pravex::shell
