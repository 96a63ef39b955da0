/*
 * Checks how the engine picks its base folder. A build tree keeps the program's own folder and
 * prints nothing. An installed layout gets a per-user folder under the XDG data folder, filled
 * from the shipped defaults on the first run and named in a notice on each run. A later run keeps
 * files the user changed, and PrepareBaseFolder brings back a shipped file that was removed.
 * ScopedEnv changes environment variables for one test only, so the tests do not affect each
 * other.
 */
#include "engine/config/UserBaseFolder.h"

#include "support/DemoHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

namespace pravex {
namespace {

namespace fs = std::filesystem;

// Makes the parent folders first, so a nested shipped file such as one under Recursos can be
// written in one call.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A program installed under `root`/usr, as the package lays it out.
struct InstalledProgram {
  fs::path root, bin, shipped;
  // Clears the root first, so a folder left by an earlier run cannot make the first-run copy look
  // already done.
  explicit InstalledProgram(const fs::path& r) : root(r), bin(r / "usr/bin"), shipped(r / "usr/share/pravexnfe") {
    fs::remove_all(root);
    fs::create_directories(bin);
    Write(shipped / "dbxconnections.ini", "[PRAVEXEMPRESARIAL]\nDatabase=DB/PRAVEX.FDB\n");
    Write(shipped / "dbxdrivers.ini", "[Firebird]\n");
    Write(shipped / "Recursos/Cabeçalho - NFe.jpg", "jpg");
    Write(shipped / "Schemas/nfe_v4.00.xsd", "<xs:schema/>");
  }
};

// Sets (or, with no value, removes) a variable for one test and puts back what was there.
struct ScopedEnv {
  std::string name;
  std::optional<std::string> old;
  ScopedEnv(const char* n, std::optional<std::string> value) : name(n) {
    if (const char* v = std::getenv(n)) old = v;
    // An overwrite flag of 1 replaces any existing value; a nullopt value removes the variable, so
    // the fallback to HOME can be tested.
    value ? ::setenv(n, value->c_str(), 1) : ::unsetenv(n);
  }
  // Puts back the saved value, or removes the variable if it had none before the test.
  ~ScopedEnv() { old ? ::setenv(name.c_str(), old->c_str(), 1) : ::unsetenv(name.c_str()); }
};

TEST(UserBaseFolder, BuildTreeKeepsTheProgramsFolderAndSaysNothing) {
  const fs::path bin = test::RunFolder() / "build/bin";
  fs::create_directories(bin);
  std::ostringstream notice;
  EXPECT_EQ(DefaultBaseFolder(bin, notice), bin);
  // An empty path means no shipped defaults were found for this binary folder.
  EXPECT_TRUE(ShippedDataFolder(bin).empty());
  EXPECT_EQ(notice.str(), "");
}

TEST(UserBaseFolder, InstalledProgramMakesTheUsersFolderFromTheShippedDefaultsOnce) {
  const InstalledProgram program(test::RunFolder() / "installed");
  const ScopedEnv xdg("XDG_DATA_HOME", (program.root / "xdg").string());
  const fs::path expected = program.root / "xdg/pravexnfe";

  std::ostringstream first;
  ASSERT_EQ(DefaultBaseFolder(program.bin, first), expected);
  EXPECT_NE(first.str().find("criada"), std::string::npos) << first.str();
  EXPECT_NE(first.str().find(expected.string()), std::string::npos) << first.str();
  EXPECT_EQ(test::ReadFile((expected / "dbxdrivers.ini").string()), "[Firebird]\n");
  EXPECT_EQ(test::ReadFile((expected / "Recursos/Cabeçalho - NFe.jpg").string()), "jpg");
  // Schemas is a link rather than a copy, so the user folder reads the schema files from the
  // shipped folder.
  EXPECT_TRUE(fs::is_symlink(expected / "Schemas"));
  EXPECT_TRUE(fs::exists(expected / "Schemas/nfe_v4.00.xsd"));

  // The user's own connection stays; a picture the user deleted comes back.
  Write(expected / "dbxconnections.ini", "[PRAVEXEMPRESARIAL]\nDatabase=servidor/3050:/erp/PRAVEX.FDB\n");
  std::ostringstream second;
  ASSERT_EQ(DefaultBaseFolder(program.bin, second), expected);
  // On a later run the notice only names the folder; the creation wording appears on the first run
  // only.
  EXPECT_EQ(second.str(), "Pasta base: " + expected.string() + "\n");
  EXPECT_NE(test::ReadFile((expected / "dbxconnections.ini").string()).find("servidor/3050"), std::string::npos);
  fs::remove(expected / "Recursos/Cabeçalho - NFe.jpg");
  EXPECT_TRUE(PrepareBaseFolder(expected, program.shipped));
  EXPECT_TRUE(fs::exists(expected / "Recursos/Cabeçalho - NFe.jpg"));
}

TEST(UserBaseFolder, WithoutXdgDataHomeTheFolderIsUnderHome) {
  const ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
  const ScopedEnv home("HOME", "/home/operador");
  EXPECT_EQ(UserDataFolder(), fs::path("/home/operador/.local/share/pravexnfe"));
}

} // namespace
} // namespace pravex
