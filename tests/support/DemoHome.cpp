/*
 * Manages the folders the tests run in: RunFolder is made once per process and removed at exit,
 * DemoTemplate runs the demo-home script once inside it, and CopyDemoHome clones that template and
 * points the clone's connection file at its own database. DemoSaleKey and ReadFile are helpers
 * that keep no state.
 */
#include "support/DemoHome.h"

#include "engine/key/ChaveAcesso.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <unistd.h>

namespace pravex::test {
namespace fs = std::filesystem;

namespace {

// The process id in the name keeps test processes running at the same time apart.
fs::path ProcessFolder() { return fs::temp_directory_path() / ("pravex-tests-" + std::to_string(::getpid())); }

} // namespace

std::string DemoSaleKey() {
  // Bahia, the demo company's CNPJ, series 1 of model 55, number 1001.
  return GerarChaveAcesso(29, "12345678000195", 1, 55, 10010001, 1, 1001, DateTime{2026, 1, 20});
}

const fs::path& RunFolder() {
  // A function-local static, so the folder is created once; the exit handler recomputes the path
  // and passes an error_code so removal never throws.
  static const fs::path folder = [] {
    const fs::path f = ProcessFolder();
    fs::remove_all(f);
    fs::create_directories(f);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(ProcessFolder(), ec);
    });
    return f;
  }();
  return folder;
}

const fs::path& DemoTemplate() {
  static const fs::path home = [] {
    const fs::path f = RunFolder() / "template";
    const std::string command = "bash '" PRAVEX_SOURCE_DIR "/scripts/make-demo-home.sh' '" + f.string() + "' >/dev/null";
    // A throw here leaves the static uninitialized, so the next call runs the script again.
    if (std::system(command.c_str()) != 0) throw std::runtime_error("make-demo-home.sh failed");
    return f;
  }();
  return home;
}

fs::path CopyDemoHome(const std::string& name) {
  const fs::path home = RunFolder() / name;
  fs::remove_all(home);
  fs::copy(DemoTemplate(), home, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  const std::string database = (home / "DB/PRAVEX.FDB").string();
  // Every "Database=" line is replaced up to its line end, so the copy opens its own DB/PRAVEX.FDB
  // instead of the template's.
  const std::string ini = std::regex_replace(ReadFile((home / "dbxconnections.ini").string()),
                                             std::regex("Database=[^\r\n]*"), "Database=" + database);
  std::ofstream(home / "dbxconnections.ini", std::ios::binary | std::ios::trunc) << ini;
  return home;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace pravex::test
