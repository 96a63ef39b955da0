#include "engine/xml/TextoXml.h"

#include "engine/core/HorarioVerao.h"
#include "engine/webservices/UFs.h"

#include <cstdio>
#include <ctime>

namespace pravex {

namespace {

// Next code point of UTF-8 text; a malformed byte counts as one unknown character.
char32_t proximoCaractere(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  if (b >= 0x80 && extra == 0) { ++i; return 0xFFFD; }
  char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
  ++i;
  for (; extra > 0; --extra, ++i) {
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
  if ((c >= 32 && c <= 126) || c == 8 || c == 10 || c == 13) return static_cast<char>(c);
  return ' ';
}

bool naLista(const std::string& uf, std::initializer_list<const char*> lista) {
  for (const char* item : lista)
    if (uf == item) return true;
  return false;
}

} // namespace

std::string RetirarAcentos(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) out += letraBase(proximoCaractere(utf8, i));
  return out;
}

std::string TextoDoElemento(std::string_view xml, const std::string& tag) {
  const std::size_t inicio = xml.find("<" + tag + ">");
  if (inicio == std::string_view::npos) return {};
  const std::size_t valor = inicio + tag.size() + 2;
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
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += quebra;
    } else {
      out += c;
    }
  }
  return out;
}

std::string FusoHorarioPorUF(const std::string& ufInformada, const DateTime& quando) {
  const std::string uf = ufInformada.empty() ? "DF" : ufInformada;
  int horas = -3;
  if (naLista(uf, {"AM", "RR", "RO", "MT", "MS"})) horas = -4;
  else if (uf == "AC") horas = -5;
  if (EmHorarioDeVerao(webservices::UFtoCUF(uf), quando)) horas += 1;
  char buf[8];
  std::snprintf(buf, sizeof buf, "-%02d:00", -horas);
  return buf;
}

std::string FusoHorarioSistema(const DateTime& quando) {
  std::tm tm{};
  tm.tm_year = (quando.isNull() ? 2000 : quando.year) - 1900;
  tm.tm_mon = (quando.isNull() ? 1 : quando.month) - 1;
  tm.tm_mday = quando.isNull() ? 1 : quando.day;
  tm.tm_hour = quando.hour;
  tm.tm_min = quando.minute;
  tm.tm_isdst = -1;
  std::mktime(&tm);
  const long segundos = tm.tm_gmtoff;
  const long minutos = (segundos < 0 ? -segundos : segundos) / 60;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", segundos < 0 ? '-' : '+', minutos / 60, minutos % 60);
  return buf;
}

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
