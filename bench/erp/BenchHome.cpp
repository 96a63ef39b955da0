/*
 * Returns the benchmark base folder and builds it with an external script when its READY file is
 * absent. Before building, it deletes every other erp-bench-home* folder in the same parent, and a
 * nonzero script status throws.
 */
#include "BenchHome.h"

#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>

namespace pravex::bench {

std::filesystem::path benchHome() {
  const std::filesystem::path home = PRAVEX_BENCH_ERP_HOME;
  if (std::filesystem::exists(home / "READY")) return home;
  for (const auto& sibling : std::filesystem::directory_iterator(home.parent_path()))
    if (sibling.path() != home && sibling.path().filename().string().starts_with("erp-bench-home"))
      std::filesystem::remove_all(sibling.path());
  std::cerr << "making the benchmark database in " << home << " (once)...\n";
  const std::string command =
      std::string("bash '") + PRAVEX_BENCH_ERP_SCRIPT + "' '" + home.string() + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
  return home;
}

} // namespace pravex::bench
