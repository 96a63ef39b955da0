/*
 * Returns the program folder: PRAVEXNFE_HOME when non-empty, else the executable's folder through
 * /proc/self/exe, else the working directory.
 */
#include "engine/core/PastaPrograma.h"

#include <cstdlib>
#include <filesystem>

namespace pravex {

std::string PastaPrograma() {
  if (const char* home = std::getenv("PRAVEXNFE_HOME"); home && *home) return home;
  std::error_code erro;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", erro);
  return erro ? std::filesystem::current_path().string() : exe.parent_path().string();
}

} // namespace pravex
