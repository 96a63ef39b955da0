#pragma once
// The XML declaration at the start of a text, as the signature keeps or restores it.
#include <string>
#include <string_view>

namespace pravex::assinatura {

inline constexpr std::string_view kDeclaracaoUTF8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The declaration "<?xml ...?>" that opens `xml` (after a byte-order mark or blanks), or "".
std::string_view Declaracao(std::string_view xml);
// True when the declaration names the UTF-8 encoding.
bool DeclaraUTF8(std::string_view declaracao);
// `xml` without its opening declaration (and the byte-order mark and blanks before it).
std::string_view SemDeclaracao(std::string_view xml);

} // namespace pravex::assinatura
