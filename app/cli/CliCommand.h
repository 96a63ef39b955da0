#pragma once
// pravex-cli sub-commands register themselves here, one source file per command.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pravex::cli {

using Args = std::vector<std::string>;
// Returns the process exit code.
using Handler = std::function<int(const Args& args)>;

struct CommandInfo {
  std::string usage;  // one line shown by `pravexnfe-cli help`
  Handler run;
};

std::map<std::string, CommandInfo>& registry();

struct Register {
  Register(const std::string& name, const std::string& usage, Handler run) {
    registry()[name] = CommandInfo{usage, std::move(run)};
  }
};

// Value after `--name`, or `fallback` when absent; the option and its value are removed.
std::string takeOption(Args& args, const std::string& name, const std::string& fallback = {});
// True when the flag `--name` was present; it is removed.
bool takeFlag(Args& args, const std::string& name);
// The base folder: $PRAVEXNFE_HOME, or the folder of this executable.
std::string homeDir();

} // namespace pravex::cli
