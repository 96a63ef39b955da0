#pragma once
// pravexnfe-cli sub-commands register themselves here, one source file per command.
#include <cstddef>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace pravex::cli {

using Args = std::vector<std::string>;
// Returns the process exit code.
using Handler = std::function<int(const Args& args)>;

// The exit codes every command keeps to; `pravexnfe-cli ajuda` documents them.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // a failure or a refusal, the authority's included
inline constexpr int kExitUsage = 2;    // the command line itself is wrong

// A wrong command line (unknown option, missing value, missing file name): exit code kExitUsage.
struct UsageError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// A command line whose road needs the workflows (an engine command given --pedido): the command
// line without them hands it over to the one with them; a build without the Qt layers refuses it.
struct NeedsSessionCommands : UsageError {
  using UsageError::UsageError;
};

struct CommandInfo {
  std::string usage;  // one line shown by `pravexnfe-cli ajuda`, opening with the command's name
  Handler run;
  std::vector<std::string> aliases;  // older names that scripts may still call
};

// The commands by their own names (aliases are not keys here).
std::map<std::string, CommandInfo>& registry();
// The command called `name`, by its own name or an alias; null when there is none.
const CommandInfo* findCommand(const std::string& name);

struct Register {
  Register(const std::string& name, const std::string& usage, Handler run, std::vector<std::string> aliases = {}) {
    registry()[name] = CommandInfo{usage, std::move(run), std::move(aliases)};
  }
};

// Value after `--name`, or `fallback` when absent; the option and its value are removed.
std::string takeOption(Args& args, const std::string& name, const std::string& fallback = {});
// True when the flag `--name` was present; it is removed.
bool takeFlag(Args& args, const std::string& name);
// Once a command took its options: fails with a usage error on an option left over, or when fewer
// than `min` or more than `max` arguments are left.
void checkArguments(const Args& args, std::size_t min, std::size_t max);
inline void checkArguments(const Args& args, std::size_t count) { checkArguments(args, count, count); }
// The base folder: $PRAVEXNFE_HOME, or the folder of this executable in a build tree, or the user's
// data folder for an installed program.
std::string homeDir();

} // namespace pravex::cli
