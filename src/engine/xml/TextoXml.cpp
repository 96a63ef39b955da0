/*
 * Prepares free text for the XML: UTF-8 is decoded into base ASCII letters, blanks and line breaks
 * are handled, and &, < and > are escaped. It also reads an element's raw text and works out
 * Brazilian UTC offsets. ModoDeteccaoTZ chooses the source of an offset: the manual text, the
 * state's standard offset plus the EmHorarioDeVerao rule, or the computer's zone through the C
 * library. FusoHorario* only produce the offset text for a wall clock that has none. NoFuso and
 * NoFusoDaUF move an instant that already has an offset onto the chosen clock.
 */
#include "engine/xml/TextoXml.h"

#include "engine/core/HorarioVerao.h"
#include "engine/webservices/UFs.h"

#include <cstdio>
#include <ctime>

namespace pravex {

namespace {

// Next code point of UTF-8 text; a malformed byte counts as one unknown character.
char32_t proximoCaractere(std::string_view s, std::size_t& i) {
  // The lead byte gives the number of continuation bytes. For example, 0xC3 0xA9 gives extra=1 and
  // a start of 0xC3 & 0x1F = 0x03, then (0x03<<6)|0x29 = 0xE9, the letter é.
  const auto b = static_cast<unsigned char>(s[i]);
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  // A stray continuation byte (0x80–0xBF) is consumed on its own and reported as U+FFFD.
  if (b >= 0x80 && extra == 0) { ++i; return 0xFFFD; }
  char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
  ++i;
  for (; extra > 0; --extra, ++i) {
    // When a continuation byte is missing, that byte is left unconsumed. The next call reads it
    // again as the start of a new character.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  }
  return cp;
}

char letraBase(char32_t c) {
  if (c >= 0xC0 && c <= 0xC5) return 'A';
  if (c == 0xC7) return 'C';
  if (c >= 0xC8 && c <= 0xCB) return 'E';
  if (c >= 0xCC && c <= 0xCF) return 'I';
  if (c == 0xD0) return 'D';
  if (c == 0xD1) return 'N';
  if (c >= 0xD2 && c <= 0xD6) return 'O';
  if (c == 0xD7) return 'x';
  if (c == 0xD8 || c == 0xF8) return '0';
  if (c >= 0xD9 && c <= 0xDC) return 'U';
  if (c == 0xDD) return 'Y';
  if (c >= 0xE0 && c <= 0xE5) return 'a';
  if (c == 0xE7) return 'c';
  if (c >= 0xE8 && c <= 0xEB) return 'e';
  if (c >= 0xEC && c <= 0xEF) return 'i';
  if (c == 0xF0) return 'd';
  if (c == 0xF1) return 'n';
  if (c >= 0xF2 && c <= 0xF6) return 'o';
  if (c >= 0xF9 && c <= 0xFC) return 'u';
  if (c == 0xFD || c == 0xFF) return 'y';
  // Printable ASCII, backspace, LF and CR pass through. Everything else, tab and U+FFFD included,
  // becomes a blank.
  if ((c >= 32 && c <= 126) || c == 8 || c == 10 || c == 13) return static_cast<char>(c);
  return ' ';
}

bool naLista(const std::string& uf, std::initializer_list<const char*> lista) {
  for (const char* item : lista)
    if (uf == item) return true;
  return false;
}

const std::string& ufOuDF(const std::string& uf) {
  static const std::string df = "DF";
  // The "DF" string is static, so the returned reference stays valid after the call.
  return uf.empty() ? df : uf;
}

int minutosPadraoPorUF(const std::string& uf) {
  // The standard offset is -4 h for these five states, -5 h for AC and -3 h for every other state.
  if (naLista(uf, {"AM", "RR", "RO", "MT", "MS"})) return -4 * 60;
  if (uf == "AC") return -5 * 60;
  return -3 * 60;
}

// The state's offset at a local date-time of its clock.
int minutosPorUF(const std::string& ufInformada, const DateTime& quando) {
  const std::string& uf = ufOuDF(ufInformada);
  return minutosPadraoPorUF(uf) + (EmHorarioDeVerao(webservices::UFtoCUF(uf), quando) ? 60 : 0);
}

// The computer's offset at an instant.
int minutosSistema(const DateTime& instante) {
  // Subtracting the offset turns the wall clock into a UTC instant. For example, 12:00 at -03:00
  // becomes 15:00 UTC, and localtime_r then gives this machine's offset at that instant.
  const std::time_t t = static_cast<std::time_t>(instante.wallSeconds() - instante.utcOffsetMinutes * 60LL);
  std::tm tm{};
  localtime_r(&t, &tm);
  return static_cast<int>(tm.tm_gmtoff / 60);
}

} // namespace

std::string RetirarAcentos(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // Each code point yields exactly one output byte, so the reserve is enough: multi-byte letters
  // only shrink.
  for (std::size_t i = 0; i < utf8.size();) out += letraBase(proximoCaractere(utf8, i));
  return out;
}

std::string TextoDoElemento(std::string_view xml, const std::string& tag) {
  const std::size_t inicio = xml.find("<" + tag + ">");
  if (inicio == std::string_view::npos) return {};
  // The 2 counts the '<' and '>' around the tag name.
  const std::size_t valor = inicio + tag.size() + 2;
  // Without a closing tag, find gives npos and substr clamps. The result is then the rest of the
  // text.
  return std::string(xml.substr(valor, xml.find("</" + tag + ">", valor) - valor));
}

std::string RetirarEspacos(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
  return out;
}

std::string TrocarQuebraLinha(std::string_view text, std::string_view quebra) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // A CR followed by LF is consumed as a pair, so CRLF yields a single `quebra` and not two.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += quebra;
    } else {
      out += c;
    }
  }
  return out;
}

std::string FusoHorarioPorUF(const std::string& uf, const DateTime& quando) {
  DateTime comFuso = quando;
  comFuso.utcOffsetMinutes = minutosPorUF(uf, quando);
  return comFuso.offsetText();
}

std::string FusoHorarioSistema(const DateTime& quando) {
  std::tm tm{};
  // A null date-time is measured at 2000-01-01 so that mktime gets a valid date.
  tm.tm_year = (quando.isNull() ? 2000 : quando.year) - 1900;
  tm.tm_mon = (quando.isNull() ? 1 : quando.month) - 1;
  tm.tm_mday = quando.isNull() ? 1 : quando.day;
  tm.tm_hour = quando.hour;
  tm.tm_min = quando.minute;
  tm.tm_isdst = -1;
  // tm_isdst=-1 lets mktime decide summer time itself. It also fills tm_gmtoff, which is used
  // below.
  std::mktime(&tm);
  const long segundos = tm.tm_gmtoff;
  const long minutos = (segundos < 0 ? -segundos : segundos) / 60;
  char buf[32];
  // The sign comes from the seconds, and the magnitude is split into hours and minutes. For
  // example, -10800 s gives 180 min, written "-03:00".
  std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", segundos < 0 ? '-' : '+', minutos / 60, minutos % 60);
  return buf;
}

std::string FusoHorario(ModoDeteccaoTZ modo, const std::string& manual, const std::string& uf, const DateTime& quando) {
  switch (modo) {
  case tzManual: return manual;
  case tzPorUF: return FusoHorarioPorUF(uf, quando);
  default: return FusoHorarioSistema(quando);
  }
}

DateTime NoFusoDaUF(const std::string& uf, const DateTime& instante) {
  if (instante.isNull() || !instante.hasOffset()) return instante;
  // Summer time is decided on the state's standard clock; it began and ended at local midnight.
  const DateTime padrao = instante.atOffset(minutosPadraoPorUF(ufOuDF(uf)));
  // Summer time is tested on the standard-time wall clock of that instant. The instant is then
  // reported at the standard offset, or at the standard offset plus 60 minutes.
  return instante.atOffset(minutosPorUF(uf, padrao));
}

DateTime NoFuso(ModoDeteccaoTZ modo, const std::string& manual, const std::string& uf, const DateTime& instante) {
  if (instante.isNull() || !instante.hasOffset()) return instante;
  switch (modo) {
  case tzPorUF: return NoFusoDaUF(uf, instante);
  case tzSistema: return instante.atOffset(minutosSistema(instante));
  default: {
    const int minutos = DateTime::parseOffset(manual);
    // A manual text that parses as an offset moves the instant to it. Otherwise the wall clock is
    // kept and its offset is dropped.
    if (minutos != DateTime::kNoOffset) return instante.atOffset(minutos);
    DateTime semFuso = instante;
    semFuso.utcOffsetMinutes = DateTime::kNoOffset;
    return semFuso;
  }
  }
}

// Quotes are left as they are, so the result is meant for element text and not for attribute
// values.
std::string EscaparTextoXml(std::string_view text) {
  std::string r;
  r.reserve(text.size());
  for (char c : text) {
    switch (c) {
    case '&': r += "&amp;"; break;
    case '<': r += "&lt;"; break;
    case '>': r += "&gt;"; break;
    default: r += c;
    }
  }
  return r;
}

} // namespace pravex
