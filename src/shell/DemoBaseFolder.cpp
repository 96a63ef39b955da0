/*
 * Checks that the demo database exists and fills the base folder from the demo template and the
 * shipped defaults. It copies the database in only when absent, points the connection file at it,
 * and writes a fresh homologation access code into the settings file. Each failure throws
 * std::runtime_error with a Portuguese message for the operator.
 */
#include "shell/DemoBaseFolder.h"

#include "engine/config/UserBaseFolder.h"
#include "session/AccessCodes.h"
#include "session/IniDocument.h"
#include "shell/ConnectionFile.h"

#include <QRandomGenerator>

#include <filesystem>
#include <stdexcept>

namespace pravex::shell {
namespace fs = std::filesystem;

DemoBaseFolder MakeDemoBaseFolder(const QString& folder, const QString& programFolder, const QString& settingsFile) {
  const fs::path base = folder.toStdString();
  const fs::path program = programFolder.toStdString();
  const fs::path demo = DemoTemplateFolder(program);
  const fs::path database = demo / "DB" / "PRAVEX.FDB";
  if (!fs::exists(database))
    throw std::runtime_error("O banco de dados da demonstração não foi encontrado: " + database.string());

  // A build tree's demo folder is a whole base folder; an installed program's holds the database
  // only, beside the shipped defaults.
  PrepareBaseFolder(base, demo);
  if (const fs::path shipped = ShippedDataFolder(program); !shipped.empty()) PrepareBaseFolder(base, shipped);
  fs::create_directories(base / "DB");
  // A database already in the folder is kept, so data from an earlier demo run survives a refresh.
  if (!fs::exists(base / "DB" / "PRAVEX.FDB")) {
    fs::copy_file(database, base / "DB" / "PRAVEX.FDB");
    // Adds owner read and write, keeping the other permission bits, so the copied database can be
    // written.
    fs::permissions(base / "DB" / "PRAVEX.FDB", fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
  }

  // Starts from the folder's saved connection, such as its user and password, and replaces only
  // the database path.
  erp::ConnectionParams params = erp::MyDBBeforeConnect(base);
  params.database = (base / "DB" / "PRAVEX.FDB").string();
  if (!SaveConnection(folder, params))
    throw std::runtime_error("Não foi possível gravar " + ConnectionFilePath(folder).toStdString());

  DemoBaseFolder made{
      folder, QStringLiteral("DEMO%1").arg(QRandomGenerator::system()->bounded(100000000), 8, 10, QLatin1Char('0'))};
  session::IniDocument settings = session::IniDocument::Load(settingsFile);
  settings.SetText(QStringLiteral("Ambiente"), QStringLiteral("CodigosHomologacao"),
                   session::AccessCodes::MakeEntry(made.accessCode));
  // The connection file is already written when this throws, so the folder still opens the demo
  // database.
  if (!settings.Save(settingsFile)) throw std::runtime_error("Não foi possível gravar " + settingsFile.toStdString());
  return made;
}

} // namespace pravex::shell
