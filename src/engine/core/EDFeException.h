#pragma once
// Failures of the engine carry the Portuguese message the operator sees.
#include <stdexcept>
#include <string>

namespace pravex {

class EDFeException : public std::runtime_error {
public:
  explicit EDFeException(const std::string& message) : std::runtime_error(message) {}
};

// Document-level failures of the NF-e engine.
class ENFeException : public EDFeException {
public:
  using EDFeException::EDFeException;
};

// Ends a whole workflow without showing anything (a refused prompt, a cancelled dialog).
class SilentAbort : public std::exception {
public:
  const char* what() const noexcept override { return "silent abort"; }
};

} // namespace pravex
