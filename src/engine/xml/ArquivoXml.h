#pragma once
// Loading an XML file given by the operator: bytes as they are, a UTF-8 byte-order mark dropped,
// files above the parser's size limit refused before they are read.
#include <string>

namespace pravex {

// Throws EDFeException when the file cannot be read or is too large.
std::string LerArquivoXml(const std::string& caminho);

} // namespace pravex
