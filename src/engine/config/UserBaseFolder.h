#pragma once
// The base folder a program takes when neither "--home" nor PRAVEXNFE_HOME names one: its own folder
// in a build tree; the user's data folder, made from the shipped defaults, once it is installed.
#include <filesystem>
#include <ostream>

namespace pravex {

// The shipped data of an installed program (share/pravexnfe beside its bin folder, holding the
// default connection files); empty when the program runs from a build tree.
std::filesystem::path ShippedDataFolder(const std::filesystem::path& programFolder);

// $XDG_DATA_HOME/pravexnfe, else ~/.local/share/pravexnfe.
std::filesystem::path UserDataFolder();

// Where the demo's database (DB/PRAVEX.FDB) comes from: "demo" in the shipped data of an installed
// program, the demo base folder the build makes beside the programs of a build tree.
std::filesystem::path DemoTemplateFolder(const std::filesystem::path& programFolder);

// The user's demo base folder: UserDataFolder() with "-demonstracao".
std::filesystem::path UserDemoFolder();

// Gives `folder` what the program needs from the shipped defaults and it lacks yet; the user's own
// files are never replaced. Returns whether anything was added.
bool PrepareBaseFolder(const std::filesystem::path& folder, const std::filesystem::path& shipped);

// The program's folder in a build tree; for an installed program the user's data folder, prepared,
// and a line on `notice` telling where it is.
std::filesystem::path DefaultBaseFolder(const std::filesystem::path& programFolder, std::ostream& notice);

} // namespace pravex
