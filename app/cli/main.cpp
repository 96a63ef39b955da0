#include "CliCommand.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace pravex::cli {

std::map<std::string, CommandInfo>& registry() {
  static std::map<std::string, CommandInfo> commands;
  return commands;
}

std::string takeOption(Args& args, const std::string& name, const std::string& fallback) {
  auto it = std::find(args.begin(), args.end(), name);
  if (it == args.end()) return fallback;
  if (it + 1 == args.end()) throw std::invalid_argument("falta o valor de " + name);
  std::string value = *(it + 1);
  args.erase(it, it + 2);
  return value;
}

bool takeFlag(Args& args, const std::string& name) {
  auto it = std::find(args.begin(), args.end(), name);
  if (it == args.end()) return false;
  args.erase(it);
  return true;
}

std::string homeDir() {
  if (const char* home = std::getenv("PRAVEXNFE_HOME"); home && *home) return home;
  return std::filesystem::canonical("/proc/self/exe").parent_path().string();
}

} // namespace pravex::cli

int main(int argc, char** argv) {
  using namespace pravex::cli;
  auto& commands = registry();
  if (argc < 2 || commands.find(argv[1]) == commands.end()) {
    std::cerr << "uso: pravexnfe-cli COMANDO [opções]\n";
    for (const auto& [name, info] : commands) std::cerr << "  " << info.usage << "\n";
    return 2;
  }
  Args args(argv + 2, argv + argc);
  try {
    return commands[argv[1]].run(args);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
