/*
 * Reads single fields out of a parsed answer from the authority and converts them without failing.
 * Each helper finds a child element by name and turns its text into a string, a number, an
 * environment or a date. Missing or unreadable values come back as an empty string, 0 or a default
 * DateTime. The date reader checks the fixed positions of an ISO-like timestamp and rejects any
 * part that is out of range.
 */
#include "engine/webservices/RespostaXml.h"

#include <charconv>
#include <cstdio>

namespace pravex::webservices {
namespace {

// True only when the `len` characters at `pos` fit inside `s` and form one whole integer. A span
// that runs past the end, or holds trailing non-digits, gives false.
bool numero(std::string_view s, std::size_t pos, std::size_t len, int& out) {
  if (pos + len > s.size()) return false;
  const char* b = s.data() + pos;
  auto [p, ec] = std::from_chars(b, b + len, out);
  return ec == std::errc() && p == b + len;
}

} // namespace

xmlNode* RaizResposta(xmlDoc* doc, std::string_view nome) {
  xmlNode* raiz = xmlDocGetRootElement(doc);
  xmlNode* achado = xml::findFirst(raiz, nome);
  // When no element `nome` is found, the root itself is returned, so callers still get a node to
  // read from.
  return achado ? achado : raiz;
}

std::vector<xmlNode*> Filhos(const xmlNode* pai, std::string_view nome) {
  std::vector<xmlNode*> filhos;
  for (xmlNode* c = pai ? pai->children : nullptr; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && nome == reinterpret_cast<const char*>(c->name)) filhos.push_back(c);
  return filhos;
}

std::string Texto(const xmlNode* pai, std::string_view nome) { return xml::content(xml::child(pai, nome)); }

int Inteiro(const xmlNode* pai, std::string_view nome) {
  const std::string t = Texto(pai, nome);
  int v = 0;
  // The whole text must be one number: "12a", an empty text or an overflowing value
  // (result_out_of_range) all give 0.
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  return ec == std::errc() && p == t.data() + t.size() ? v : 0;
}

TpAmb Ambiente(const xmlNode* pai) { return Texto(pai, "tpAmb") == "1" ? taProducao : taHomologacao; }

DateTime LerDataHora(std::string_view t) {
  DateTime d;
  // The date part must sit at fixed positions. For example, "2024-03-15..." yields year 2024,
  // month 3 and day 15. A wrong separator, month 13 or day 0 returns a default DateTime.
  if (!numero(t, 0, 4, d.year) || t.size() < 10 || t[4] != '-' || !numero(t, 5, 2, d.month) || t[7] != '-' ||
      !numero(t, 8, 2, d.day) || d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31)
    return {};
  // The time is read only when the text has at least 19 characters and a 'T' or a space separates
  // date and time. A date-only text keeps the time of a default DateTime.
  if (t.size() >= 19 && (t[10] == 'T' || t[10] == ' ')) {
    if (!numero(t, 11, 2, d.hour) || !numero(t, 14, 2, d.minute) || !numero(t, 17, 2, d.second) || d.hour > 23 ||
        d.minute > 59 || d.second > 59)
      return {};
    d.utcOffsetMinutes = DateTime::offsetIn(t);
  }
  return d;
}

DateTime DataHora(const xmlNode* pai, std::string_view nome) { return LerDataHora(Texto(pai, nome)); }

std::string FormatarDataHora(const DateTime& d) {
  char buf[32];
  // "31/12/2024 23:59:59" takes 19 characters. snprintf truncates anything that does not fit in
  // the 32-byte buffer.
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", d.day, d.month, d.year, d.hour, d.minute, d.second);
  return buf;
}

} // namespace pravex::webservices
