#pragma once
// The XML declaration and byte-order mark of texts the engine reads and writes.
#include <string>
#include <string_view>

namespace pravex {

inline constexpr std::string_view kDeclaracaoUTF8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The text without a leading UTF-8 byte-order mark.
std::string RemoverBOM(std::string_view texto);
// The text without its leading XML declaration (blanks before it are dropped too).
std::string RemoverDeclaracaoXml(std::string_view texto);
bool TemDeclaracaoXml(std::string_view texto);
// The encoding the leading declaration names, as written; empty when there is no declaration or it
// names none.
std::string CodificacaoDeclarada(std::string_view texto);
// The text led by the UTF-8 declaration: kept when it already has one that declares UTF-8, any
// other declaration replaced.
std::string ComDeclaracaoUTF8(std::string_view texto);

} // namespace pravex
