/*
 * Reads the text of one record's fields into the model as the layout visitor reaches them. The
 * constructor fixes the record's field names for the file's layout. g, gChoice and l enter a group
 * only while it matches the next step of the path, and at the leaf valor finds the field by name,
 * ignoring case, and takes the text at the same position in the line. Each f overload converts
 * that text by type: strings lose references and blanks, numbers accept either decimal separator,
 * and dates are read by fixed position. A text that cannot be converted raises through Invalido,
 * naming the record and line.
 */
#include "engine/txt/PreenchedorRegistro.h"

#include "engine/core/Codificacao.h"
#include "engine/core/EDFeException.h"
#include "engine/txt/LayoutTXT.h"

#include <cctype>
#include <charconv>
#include <climits>

namespace pravex {

namespace {

// Files exported from XML carry its character references; a CDATA section is taken as written.
std::string semReferencias(std::string_view s) {
  // Without '&' there is nothing to replace; with a CDATA section anywhere, the whole text is kept
  // as written.
  if (s.find('&') == std::string_view::npos || s.find("<![CDATA[") != std::string_view::npos) return std::string(s);
  static constexpr std::pair<std::string_view, char> kNomeadas[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
  std::string r;
  r.reserve(s.size());
  // Named references are tried first, then hexadecimal ones: "a&amp;b&#x41;" becomes "a&bA". A
  // reference that lacks its ';', has other characters before it, or falls outside 1..0x10FFFF is
  // copied one character at a time.
  for (std::size_t i = 0; i < s.size();) {
    bool trocado = false;
    for (const auto& [ref, c] : kNomeadas)
      if (s.substr(i, ref.size()) == ref) {
        r += c;
        i += ref.size();
        trocado = true;
        break;
      }
    if (!trocado && s.substr(i, 3) == "&#x") {
      const std::size_t fim = s.find(';', i);
      unsigned long cp = 0;
      const char* ini = s.data() + i + 3;
      const auto res = fim == std::string_view::npos ? std::from_chars_result{ini, std::errc::invalid_argument}
                                                     : std::from_chars(ini, s.data() + fim, cp, 16);
      if (res.ec == std::errc() && res.ptr == s.data() + fim && cp > 0 && cp <= 0x10FFFF) {
        AcrescentarUtf8(r, cp);
        i = fim + 1;
        trocado = true;
      }
    }
    if (!trocado) r += s[i++];
  }
  return r;
}

// "1.234,56" and "1234.56" alike: the last separator is the decimal one. Empty reads as zero.
std::string decimalComPonto(std::string_view texto) {
  std::string s = PreenchedorRegistro::Aparado(texto);
  if (s.empty()) return "0";
  // Every separator is dropped except the last, which becomes '.': in "1.234,56" the last is at
  // index 5, giving "1234.56".
  const std::size_t ultimo = s.find_last_of(".,");
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '.' || s[i] == ',') {
      if (i == ultimo) r += '.';
      continue;
    }
    r += s[i];
  }
  return r;
}

// Reads exactly len digits at pos into out. It returns false and leaves out untouched when the
// text is too short or holds a non-digit. Callers pass len 2 or 4, so the value stays small.
bool numero(std::string_view s, std::size_t pos, std::size_t len, int& out) {
  if (pos + len > s.size()) return false;
  int v = 0;
  for (std::size_t i = pos; i < pos + len; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

} // namespace

// campos_ is the layout's list of field names for this identifier and field count; when it is
// null, valor finds nothing.
PreenchedorRegistro::PreenchedorRegistro(const LayoutTXT& layout, const RegistroTXT& registro,
                                         std::vector<std::string_view> caminho, std::string_view escolha)
    : campos_(layout.Campos(registro.id, registro.QuantidadeCampos())), registro_(registro),
      caminho_(std::move(caminho)), escolha_(escolha) {}

bool PreenchedorRegistro::proximo(std::string_view tag) const {
  // "*" matches whatever group the layout visits at that level, so the group a choice picks is
  // entered.
  return nivel_ < caminho_.size() && (caminho_[nivel_] == tag || caminho_[nivel_] == "*");
}

bool PreenchedorRegistro::valor(std::string_view tag, std::string& texto) const {
  if (!naFolha() || !campos_) return false;
  // Layout field i is valores[i + 1], since valores[0] holds the identifier; a field the line
  // stops short of reads as empty but still counts as found.
  for (std::size_t i = 0; i < campos_->size(); ++i)
    if (IguaisSemCaixa((*campos_)[i], tag)) {
      texto = i + 1 < registro_.valores.size() ? registro_.valores[i + 1] : std::string();
      return true;
    }
  return false;
}

void PreenchedorRegistro::Invalido(std::string_view campo, std::string_view texto) const {
  throw EDFeException("Erro ao ler o campo " + std::string(campo) + ". Conteúdo inválido = " + std::string(texto) +
                      " (registro " + registro_.valores.front() + ", linha " + std::to_string(registro_.linha) + ")");
}

bool PreenchedorRegistro::IguaisSemCaixa(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // names and codes are ASCII: letters differ in case by one bit
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // 'a' and 'A' differ only in bit 0x20 and x | 0x20 is a letter, so they match; '@' and '`'
    // also differ by 0x20 but are not letters, so they do not.
    if (x != y && ((x ^ y) != 0x20 || ((x | 0x20) < 'a' || (x | 0x20) > 'z'))) return false;
  }
  return true;
}

std::string PreenchedorRegistro::Aparado(std::string_view s) {
  const auto ini = s.find_first_not_of(" \t\r\n");
  if (ini == std::string_view::npos) return {};
  const auto fim = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(ini, fim - ini + 1));
}

void PreenchedorRegistro::attr(const char* nome, std::string& v) {
  std::string s;
  // The target keeps its value when the record has no such field.
  if (valor(nome, s)) v = Aparado(semReferencias(s));
}

void PreenchedorRegistro::attr(const char* nome, int& v) { f(tcInt, "", nome, 0, 9, 0, v); }

void PreenchedorRegistro::text(std::string& v) {
  // The element's text is the field named by the last group of the path.
  if (!caminho_.empty()) f(tcStr, "", std::string(caminho_.back()).c_str(), 0, 0, 0, v);
}

// A text longer than the layout allows is read whole: the writer's alerts name it, as for any note.
void PreenchedorRegistro::f(TipoCampo tc, const char*, const char* tag, int, int, int, std::string& v) {
  std::string s;
  if (!valor(tag, s)) return;
  // Only leading spaces go before references are resolved; tcStrOrig keeps the rest as written,
  // while every other type is also trimmed of blanks and line ends.
  const auto ini = s.find_first_not_of(' ');
  s = semReferencias(ini == std::string::npos ? std::string_view() : std::string_view(s).substr(ini));
  if (tc != tcStrOrig) s = Aparado(s);
  v = s;
}

// Leading zeros beyond the layout's size are read as the number they write; only a number the model
// cannot hold is refused.
void PreenchedorRegistro::f(TipoCampo, const char*, const char* tag, int, int, int, int& v) {
  std::string s;
  if (!valor(tag, s)) return;
  long long n = 0;
  // Only digits count: "007" reads 7 and an empty text reads 0. The check after each digit keeps n
  // far inside the range of long long.
  for (char c : s)
    if (c >= '0' && c <= '9') {
      n = n * 10 + (c - '0');
      if (n > INT_MAX) Invalido(tag, s);
    }
  v = static_cast<int>(n);
}

void PreenchedorRegistro::f(TipoCampo, const char*, const char* tag, int, int, int, Decimal& v) {
  std::string s;
  if (!valor(tag, s)) return;
  Decimal d;
  // A blank text reads as zero through decimalComPonto; a text that tryParse refuses raises.
  if (!Decimal::tryParse(decimalComPonto(s), d)) Invalido(tag, s);
  v = d;
}

void PreenchedorRegistro::f(TipoCampo, const char*, const char* tag, int, int, int, double& v) {
  std::string s;
  if (!valor(tag, s)) return;
  const std::string t = decimalComPonto(s);
  double d = 0;
  // The whole converted text must be consumed, so "12,5x" raises instead of reading 12.5.
  const auto r = std::from_chars(t.data(), t.data() + t.size(), d);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) Invalido(tag, s);
  v = d;
}

// Dates by position: YYYY-MM-DD, then Thh:mm:ss; a zone after the seconds is ignored.
void PreenchedorRegistro::f(TipoCampo tc, const char*, const char* tag, int, int, int, DateTime& v) {
  std::string s;
  if (!valor(tag, s)) return;
  s = Aparado(s);
  if (s.empty()) {
    // A blank field resets the value to a default DateTime.
    v = DateTime{};
    return;
  }
  DateTime d;
  if (tc == tcHor) {
    d.year = 1899, d.month = 12, d.day = 30; // a time alone keeps the day that means "no date"
    // The hours are at 0, the minutes at 3 and the seconds at 6; the separators between them are
    // not checked.
    if (!numero(s, 0, 2, d.hour) || !numero(s, 3, 2, d.minute) || !numero(s, 6, 2, d.second) || d.hour > 23 ||
        d.minute > 59 || d.second > 59)
      Invalido(tag, s);
    v = d;
    return;
  }
  // The year is at 0, the month at 5 and the day at 8; the day is checked only against 1..31, not
  // against the month's length.
  if (!numero(s, 0, 4, d.year) || !numero(s, 5, 2, d.month) || !numero(s, 8, 2, d.day) || d.year < 1 || d.month < 1 ||
      d.month > 12 || d.day < 1 || d.day > 31)
    Invalido(tag, s);
  // tcDatHor also needs hh:mm:ss at 11, 14 and 17, so a date alone raises; for the other date
  // types, anything after the day is ignored.
  if (tc == tcDatHor && (!numero(s, 11, 2, d.hour) || !numero(s, 14, 2, d.minute) || !numero(s, 17, 2, d.second) ||
                         d.hour > 23 || d.minute > 59 || d.second > 59))
    Invalido(tag, s);
  v = d;
}

void PreenchedorRegistro::doc(const char*, int, std::string& cnpjCpf, bool) {
  std::string s;
  // CNPJ is tried before CPF and the first non-blank one wins; with neither, cnpjCpf keeps its
  // value.
  for (const char* campo : {"CNPJ", "CPF"})
    if (valor(campo, s) && !Aparado(s).empty()) {
      cnpjCpf = Aparado(s);
      return;
    }
}

} // namespace pravex
