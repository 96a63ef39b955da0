/*
 * Chooses and prepares the base folder. An installed program is recognised by its shipped data
 * beside its bin folder. The user's data folder then gets any missing shipped files copied in and
 * the schemas folder linked. A build tree uses the program folder instead. DefaultBaseFolder runs
 * these steps and writes one line about the result.
 */
#include "engine/config/UserBaseFolder.h"

#include <cstdlib>

namespace pravex {
namespace fs = std::filesystem;

namespace {

// What a base folder takes from the shipped data, under the same names. The schemas are linked, so
// that an upgraded package brings its schemas to every user.
struct ShippedItem {
  const char* name;
  // When true, the item becomes a directory symlink to the shipped copy instead of being copied.
  bool link;
};
constexpr ShippedItem kShippedItems[] = {
    {"dbxconnections.ini", false},
    {"dbxdrivers.ini", false},
    {"Recursos", false},
    {"Schemas", true},
};

// A file is copied only when nothing exists at `to`. Directories are merged recursively. Returns
// true if any file or directory was created.
bool CopyMissing(const fs::path& from, const fs::path& to) {
  if (!fs::is_directory(from)) {
    if (fs::exists(to)) return false;
    fs::copy_file(from, to);
    return true;
  }
  // create_directory returns false when the folder already exists, so only a new folder counts as
  // added.
  bool added = fs::create_directory(to);
  for (const fs::directory_entry& entry : fs::directory_iterator(from))
    added = CopyMissing(entry.path(), to / entry.path().filename()) || added;
  return added;
}

} // namespace

fs::path ShippedDataFolder(const fs::path& programFolder) {
  const fs::path shipped = programFolder.parent_path() / "share" / "pravexnfe";
  // The presence of dbxconnections.ini is what marks an installed layout.
  return fs::exists(shipped / "dbxconnections.ini") ? shipped : fs::path();
}

fs::path UserDataFolder() {
  // An empty XDG_DATA_HOME counts as unset. Without HOME, the path is taken relative to the
  // current directory.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "pravexnfe";
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : ".") / ".local" / "share" / "pravexnfe";
}

fs::path DemoTemplateFolder(const fs::path& programFolder) {
  const fs::path shipped = ShippedDataFolder(programFolder);
  return (shipped.empty() ? programFolder : shipped) / "demo";
}

fs::path UserDemoFolder() {
  fs::path folder = UserDataFolder();
  // For example, …/share/pravexnfe becomes …/share/pravexnfe-demonstracao, a sibling folder.
  return folder.replace_filename(folder.filename().string() + "-demonstracao");
}

bool PrepareBaseFolder(const fs::path& folder, const fs::path& shipped) {
  bool added = fs::create_directories(folder);
  for (const ShippedItem& item : kShippedItems) {
    const fs::path from = shipped / item.name;
    const fs::path to = folder / item.name;
    if (!fs::exists(from)) continue;
    if (!item.link) {
      added = CopyMissing(from, to) || added;
    } else if (!fs::exists(fs::symlink_status(to))) {
      fs::create_directory_symlink(fs::canonical(from), to);
      added = true;
    }
  }
  return added;
}

fs::path DefaultBaseFolder(const fs::path& programFolder, std::ostream& notice) {
  const fs::path shipped = ShippedDataFolder(programFolder);
  if (shipped.empty()) return programFolder;
  const fs::path folder = UserDataFolder();
  if (PrepareBaseFolder(folder, shipped))
    notice << "Pasta base criada com os padrões de " << shipped.string() << ": " << folder.string() << "\n";
  else notice << "Pasta base: " << folder.string() << "\n";
  return folder;
}

} // namespace pravex
