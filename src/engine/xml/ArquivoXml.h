#pragma once
// Loading an XML file given by the operator: files above the parser's size limit refused before they
// are read, and the text turned into the UTF-8 every part of the engine works in.
#include <string>
#include <string_view>

namespace pravex {

// Throws EDFeException when the file cannot be read, is too large or is not in the encoding it
// declares.
std::string LerArquivoXml(const std::string& caminho);

// The text of an XML file in UTF-8, converted from the encoding its byte-order mark or declaration
// names. A UTF-8 file is returned byte for byte, without a byte-order mark; a converted one is led by
// the UTF-8 declaration. Without an encoding named the text is UTF-8 when it is valid UTF-8, else
// Windows-1252, as systems that leave the declaration out write it. Throws EDFeException.
std::string XmlEmUtf8(std::string_view bytes);

} // namespace pravex
