#pragma once
// What scripts read: every result is one `name=value` line on standard output.
#include "engine/core/DateTime.h"

#include <iostream>
#include <string>

namespace pravex::cli {

// Line breaks inside a value become spaces, so that each name stays on a line of its own.
inline void PrintValue(const std::string& name, std::string value) {
  for (char& c : value)
    if (c == '\r' || c == '\n') c = ' ';
  std::cout << name << '=' << value << '\n';
}

inline void PrintValue(const std::string& name, long long value) { PrintValue(name, std::to_string(value)); }

// ISO 8601, empty when the date is absent.
inline void PrintValue(const std::string& name, const DateTime& value) {
  PrintValue(name, value.isNull() ? std::string() : value.isoDateTime());
}

} // namespace pravex::cli
