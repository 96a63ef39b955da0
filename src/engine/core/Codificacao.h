#pragma once
// Texts in the encodings other systems write (text-layout and XML files alike), turned into UTF-8.
#include <string>
#include <string_view>

namespace pravex {

// A byte-order mark chooses UTF-8 or UTF-16; without one the text is UTF-8 when it is valid UTF-8,
// else Windows-1252 (the ANSI code page of the systems that export these files).
std::string TextoEmUtf8(std::string_view bytes);
void AcrescentarUtf8(std::string& out, unsigned long codePoint);
// True when every character of the UTF-8 text may stand in an XML document (tab, but no other
// control character, no U+FFFE or U+FFFF).
bool SoCaracteresXml(std::string_view utf8);

} // namespace pravex
