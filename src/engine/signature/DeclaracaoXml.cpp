/*
 * Finds, checks and strips the XML declaration at the head of a text. Declaracao locates it after
 * an optional byte-order mark and blanks, and DeclaraUTF8 reads its encoding. SemDeclaracao cuts
 * the text just past it.
 */
#include "engine/signature/DeclaracaoXml.h"

#include <algorithm>
#include <cctype>

namespace pravex::assinatura {
namespace {

std::size_t InicioDeclaracao(std::string_view xml) {
  std::size_t i = 0;
  if (xml.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  while (i < xml.size() && std::isspace(static_cast<unsigned char>(xml[i]))) ++i;
  return i;
}

} // namespace

std::string_view Declaracao(std::string_view xml) {
  const std::size_t i = InicioDeclaracao(xml);
  // Only "<?xml" followed by a space or tab counts, so an instruction such as "<?xml-stylesheet"
  // is not taken for a declaration.
  if (xml.substr(i, 6) != "<?xml " && xml.substr(i, 6) != "<?xml\t") return {};
  const std::size_t fim = xml.find("?>", i);
  // Without a closing "?>" the result is empty, so SemDeclaracao then returns the text unchanged.
  return fim == std::string_view::npos ? std::string_view{} : xml.substr(i, fim + 2 - i);
}

bool DeclaraUTF8(std::string_view declaracao) {
  std::string lower(declaracao);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // Lower-casing and dropping every blank first lets variants such as `Encoding = 'UTF-8'` match
  // as well.
  lower.erase(std::remove_if(lower.begin(), lower.end(), [](unsigned char c) { return std::isspace(c); }), lower.end());
  return lower.find("encoding=\"utf-8\"") != std::string::npos || lower.find("encoding='utf-8'") != std::string::npos;
}

std::string_view SemDeclaracao(std::string_view xml) {
  const std::string_view d = Declaracao(xml);
  if (d.empty()) return xml;
  return xml.substr(static_cast<std::size_t>(d.data() - xml.data()) + d.size());
}

} // namespace pravex::assinatura
