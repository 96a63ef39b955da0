#pragma once
// The two ways a composer stops. A soft stop shows its message, and the composer returns with
// CompositionFailed set to "Sim". An abort shows its message and ends the whole workflow with the
// silent abort.
#include "engine/core/EDFeException.h"
#include "operator/Operator.h"

#include <string>

namespace pravex::composition {

// Raised after the message of a soft stop was shown; the composer's entry catches it.
class CompositionStop : public std::exception {
public:
  const char* what() const noexcept override { return "composition stopped"; }
};

[[noreturn]] inline void SoftStop(Operator& op, const std::string& message) {
  op.ShowMessage(QString::fromStdString(message));
  throw CompositionStop();
}

[[noreturn]] inline void Abort(Operator& op, const std::string& message) {
  op.ShowMessage(QString::fromStdString(message));
  throw SilentAbort();
}

} // namespace pravex::composition
