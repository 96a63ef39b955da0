#pragma once
// The text of a PDF as pdftotext reads it (a reader that is not the program's), for the tests that
// check what a printout says.
#include <string>

namespace pravex::test {

// The words in reading order ("-raw"); empty when the file is no PDF.
std::string PdfText(const std::string& pdf);

} // namespace pravex::test
