/*
 * Runs pdftotext through the shell on the single-quoted path, with each quote escaped, and returns
 * its standard output.
 */
#include "support/PdfText.h"

#include "support/CommandOutput.h"

namespace pravex::test {

std::string PdfText(const std::string& pdf) {
  std::string quoted = "'";
  for (char c : pdf) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return CommandOutput("pdftotext -raw " + quoted + "' - 2>/dev/null");
}

} // namespace pravex::test
