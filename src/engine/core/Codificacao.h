#pragma once
// Texts in the encodings other systems write (text-layout and XML files alike), turned into UTF-8.
#include <string>
#include <string_view>

namespace pravex {

// A byte-order mark chooses UTF-8 or UTF-16; without one the text is UTF-8 when it is valid UTF-8,
// else Windows-1252 (the ANSI code page of the systems that write these files). Throws
// EDFeException on UTF-8 or UTF-16 that is malformed.
std::string TextoEmUtf8(std::string_view bytes);
// The bytes in the encoding named as an XML declaration names it ("ISO-8859-1", "windows-1250",
// ...). ISO-8859-1 is read as Windows-1252, which it is but for 0x80-0x9F: there ISO-8859-1 has
// control characters and Windows programs that declare it write quotes and dashes. Throws
// EDFeException for an encoding unknown to the system or bytes that are not in it.
std::string TextoNaCodificacao(std::string_view bytes, std::string_view codificacao);
// UTF-16 after its byte-order mark, if any.
std::string DeUtf16(std::string_view bytes, bool bigEndian);
bool EhNomeUtf8(std::string_view codificacao);
void AcrescentarUtf8(std::string& out, unsigned long codePoint);
// True when every character of the UTF-8 text may stand in an XML document (tab, but no other
// control character, no U+FFFE or U+FFFF).
bool SoCaracteresXml(std::string_view utf8);

} // namespace pravex
