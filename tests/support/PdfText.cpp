#include "support/PdfText.h"

#include <cstdio>

namespace pravex::test {

std::string PdfText(const std::string& pdf) {
  std::string quoted = "'";
  for (char c : pdf) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  std::string out;
  if (FILE* pipe = ::popen(("pdftotext -raw " + quoted + "' - 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

} // namespace pravex::test
