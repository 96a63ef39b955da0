/*
 * Dispatches the command line to commands that register themselves in a shared name-to-info map,
 * and supplies the argument helpers they use. main takes argv[1] as the command name and matches
 * it against names and aliases. It passes the remaining arguments to the command's run function,
 * which consumes its options with takeOption and takeFlag before checkArguments rejects leftovers.
 * A UsageError exits with the usage code and the command's usage line, and any other exception
 * exits with failure. With PRAVEX_CLI_COM_SESSAO, help, unknown names and NeedsSessionCommands are
 * handed to another executable through execv.
 */
#include "CliCommand.h"

#include "engine/config/UserBaseFolder.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace pravex::cli {

// The function-local static is built on first call, so the map is ready whenever it is first
// reached, even during other files' static initialization.
std::map<std::string, CommandInfo>& registry() {
  static std::map<std::string, CommandInfo> commands;
  return commands;
}

// A linear search in key order: a name matches a command's own key or any of its aliases, and the
// first match wins.
const CommandInfo* findCommand(const std::string& name) {
  for (const auto& [own, info] : registry())
    if (own == name || std::find(info.aliases.begin(), info.aliases.end(), name) != info.aliases.end()) return &info;
  return nullptr;
}

// Removes the first occurrence of name and the value after it, so {"a","-o","x"} becomes {"a"} and
// "x" is returned. A repeated option leaves its second copy, which checkArguments then rejects as
// unknown.
std::string takeOption(Args& args, const std::string& name, const std::string& fallback) {
  auto it = std::find(args.begin(), args.end(), name);
  if (it == args.end()) return fallback;
  // An option given as the last argument has no value; this is a usage error, not a reason to use
  // the fallback.
  if (it + 1 == args.end()) throw UsageError("falta o valor de " + name);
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

// Meant to run after all options are taken: anything left that starts with '-' and is longer than
// one character is unknown, so a lone "-" passes as an argument.
void checkArguments(const Args& args, std::size_t min, std::size_t max) {
  for (const std::string& arg : args)
    if (arg.size() > 1 && arg.front() == '-') throw UsageError("opção desconhecida: " + arg);
  if (args.size() < min) throw UsageError("faltam argumentos");
  if (args.size() > max) throw UsageError("argumento a mais: " + args[max]);
}

std::string homeDir() {
  // A set, nonempty variable wins and is read on every call; the folder derived from the
  // executable's location is computed only once.
  if (const char* home = std::getenv("PRAVEXNFE_HOME"); home && *home) return home;
  static const std::string folder =
      pravex::DefaultBaseFolder(std::filesystem::canonical("/proc/self/exe").parent_path(), std::cerr).string();
  return folder;
}

namespace {

void PrintHelp(std::ostream& out) {
  out << "uso: pravexnfe-cli COMANDO [opções]      (pravexnfe-cli COMANDO --ajuda: o uso de um comando)\n\n"
         "comandos:\n";
  // The map's order lists the commands alphabetically by key.
  for (const auto& [name, info] : registry()) {
    out << "  " << info.usage << "\n";
    if (info.aliases.empty()) continue;
    out << "      também:";
    for (const std::string& alias : info.aliases) out << " " << alias;
    out << "\n";
  }
  out << "\nOs resultados saem na saída padrão, um nome=valor por linha (uma lista, em grupos que começam\n"
         "sempre pelo mesmo nome); as mensagens para as pessoas saem na saída de erro.\n\n"
         "códigos de saída:\n"
         "  0  sucesso\n"
         "  1  falha ou recusa, inclusive da autoridade (o cStat e o xMotivo da resposta saem mesmo assim)\n"
         "  2  erro de uso: comando ou opção desconhecidos, valor ou argumento faltando\n";
}

bool IsHelpOption(const std::string& arg) { return arg == "--ajuda" || arg == "--help" || arg == "-h"; }

#ifdef PRAVEX_CLI_COM_SESSAO
// The commands that need the Qt layers (workflows, printouts) live in pravexnfe-cli-sessao, so
// that the engine's commands start without loading them: beside this program in a build tree,
// in ../libexec once installed. The help is its too, since it lists every command.
int HandOverToSessionCommands(char** argv) {
  // The path beside the executable is tried before ../libexec, and the first executable candidate
  // receives the original argv unchanged.
  const std::filesystem::path here = std::filesystem::canonical("/proc/self/exe").parent_path();
  for (const std::filesystem::path& candidate :
       {here / "pravexnfe-cli-sessao", here.parent_path() / "libexec" / "pravexnfe-cli-sessao"}) {
    if (::access(candidate.c_str(), X_OK) != 0) continue;
    ::execv(candidate.c_str(), argv);
    // execv returns only when it fails, and no further candidate is tried after that.
    std::cerr << "pravexnfe-cli: não foi possível executar " << candidate.string() << "\n";
    return kExitFailure;
  }
  std::cerr << "pravexnfe-cli: pravexnfe-cli-sessao não encontrado ao lado deste programa\n";
  return kExitFailure;
}
#endif

} // namespace
} // namespace pravex::cli

int main(int argc, char** argv) {
  using namespace pravex::cli;
  if (argc < 2) {
    PrintHelp(std::cerr);
    return kExitUsage;
  }
  const std::string name = argv[1];
#ifdef PRAVEX_CLI_COM_SESSAO
  // In this build, help and any name not registered here go to the session program, whose help and
  // commands cover them.
  if (name == "ajuda" || name == "help" || IsHelpOption(name) || !findCommand(name))
    return HandOverToSessionCommands(argv);
#endif
  if (name == "ajuda" || name == "help" || IsHelpOption(name)) {
    PrintHelp(std::cout);
    return kExitSuccess;
  }
  const CommandInfo* command = findCommand(name);
  if (!command) {
    std::cerr << "comando desconhecido: " << name << "\n\n";
    PrintHelp(std::cerr);
    return kExitUsage;
  }
  Args args(argv + 2, argv + argc);
  // Usage is shown only when a help option is the sole argument; mixed with other arguments, it
  // reaches the command.
  if (args.size() == 1 && IsHelpOption(args.front())) {
    std::cout << "uso: pravexnfe-cli " << command->usage << "\n";
    return kExitSuccess;
  }
  try {
    return command->run(args);
#ifdef PRAVEX_CLI_COM_SESSAO
  } catch (const NeedsSessionCommands&) {
    // A command throws NeedsSessionCommands to pass the whole original command line on to the
    // session program.
    return HandOverToSessionCommands(argv);
#endif
  } catch (const UsageError& e) {
    std::cerr << e.what() << "\nuso: pravexnfe-cli " << command->usage << "\n";
    return kExitUsage;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return kExitFailure;
  }
}
