#include "BenchHome.h"

#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>

namespace pravex::bench {

std::filesystem::path benchHome() {
  const std::filesystem::path home = PRAVEX_BENCH_ERP_HOME;
  if (std::filesystem::exists(home / "READY")) return home;
  std::cerr << "making the benchmark database in " << home << " (once)...\n";
  const std::string command =
      std::string("bash '") + PRAVEX_BENCH_ERP_SCRIPT + "' '" + home.string() + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
  return home;
}

} // namespace pravex::bench
