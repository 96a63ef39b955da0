#pragma once
// The standard output of a shell command (poppler's and zbar's tools read PDFs and pictures back).
#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace pravex::test {

inline std::string CommandOutput(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string out;
  std::array<char, 4096> buffer{};
  while (pipe && std::fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
  return out;
}

} // namespace pravex::test
