#pragma once
// A call to the authority whose failure waits until the answer that came has been printed: the
// cStat and xMotivo of a refusal reach the script even when the engine raises.
#include "CliCommand.h"
#include "WebServiceOptions.h"

#include <functional>
#include <iostream>
#include <string>

namespace pravex::cli {

struct CallOutcome {
  bool ok = false;
  std::string failure;  // the engine's message when the call raised
};

inline CallOutcome Call(const std::function<bool()>& call) {
  try {
    return {call(), {}};
  } catch (const UsageError&) {
    throw;
  } catch (const std::exception& e) {
    return {false, e.what()};
  }
}

// Tells the operator why the call failed; the exit code of the command.
inline int Finish(const CallOutcome& outcome) {
  if (!outcome.failure.empty()) std::cerr << ParaTerminal(outcome.failure) << "\n";
  return outcome.ok && outcome.failure.empty() ? kExitSuccess : kExitFailure;
}

} // namespace pravex::cli
