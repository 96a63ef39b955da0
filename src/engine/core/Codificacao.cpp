/*
 * Converts incoming text to UTF-8. TextoEmUtf8 chooses the encoding from a byte-order mark, or
 * from whether the bytes are valid UTF-8. TextoNaCodificacao goes by a declared name: Latin-1 and
 * ASCII names are read as Windows-1252, and any other name goes to iconv. proximoCaractere is the
 * strict UTF-8 decoder behind both validation and the XML character check, and AcrescentarUtf8 is
 * the shared encoder.
 */
#include "engine/core/Codificacao.h"

#include "engine/core/EDFeException.h"

#include <cctype>
#include <cerrno>
#include <iconv.h>
#include <memory>

namespace pravex {

namespace {

// Decodes the character at `i` and moves past it; false on a sequence that is not UTF-8 (overlong
// forms and surrogates included).
bool proximoCaractere(std::string_view s, std::size_t& i, unsigned long& cp) {
  const auto c = static_cast<unsigned char>(s[i]);
  // n is the number of continuation bytes, read from the lead byte's high bits: 0xxxxxxx gives 0,
  // 110 gives 1, 1110 gives 2, 11110 gives 3. A stray continuation byte or 0xF8 and above gives 4.
  // Example: 0xC3 >> 5 is 6, so n is 1.
  const std::size_t n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 4;
  // The last continuation byte, at i+n, must lie inside the text. For n == 0 the +1 makes this
  // test always pass. Example: a lone 0xC3 at the end gives i+1 >= size and fails.
  if (n == 4 || i + n >= s.size() + (n == 0 ? 1 : 0)) return false;
  static constexpr unsigned long kMinimo[] = {0, 0x80, 0x800, 0x10000};
  // Keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  cp = n == 0 ? c : c & (0x3F >> n);
  for (std::size_t k = 1; k <= n; ++k) {
    const auto d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return false;
    cp = cp << 6 | (d & 0x3F);
  }
  i += n + 1;
  // kMinimo rejects overlong forms. For example, C0 80 decodes to 0, which is below 0x80. Values
  // above 0x10FFFF and surrogates are rejected as well.
  return cp >= kMinimo[n] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

bool utf8Valido(std::string_view s) {
  unsigned long cp = 0;
  for (std::size_t i = 0; i < s.size();)
    if (!proximoCaractere(s, i, cp)) return false;
  return true;
}

} // namespace

// Writes one to four bytes according to the range. Example: U+00E9 gives 0xC0|3 = C3, then
// 0x80|0x29 = A9.
void AcrescentarUtf8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string DeUtf16(std::string_view s, bool bigEndian) {
  if (s.size() % 2) throw EDFeException("texto UTF-16 truncado.");
  std::string r;
  for (std::size_t i = 0; i < s.size(); i += 2) {
    auto unidade = [&](std::size_t p) {
      const auto a = static_cast<unsigned char>(s[p]), b = static_cast<unsigned char>(s[p + 1]);
      return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    unsigned cp = static_cast<unsigned>(unidade(i));
    // A high surrogate followed by a low one is combined into one code point. Example: D83D DE00
    // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < s.size()) {
      const unsigned baixo = static_cast<unsigned>(unidade(i + 2));
      if (baixo >= 0xDC00 && baixo <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (baixo - 0xDC00);
        i += 2;
      }
    }
    // A high surrogate left unpaired, or a low surrogate standing alone, ends here.
    if (cp >= 0xD800 && cp <= 0xDFFF) throw EDFeException("texto UTF-16 malformado.");
    AcrescentarUtf8(r, cp);
  }
  return r;
}

namespace {

std::string deWindows1252(std::string_view s) {
  // Bytes 0x80–0x9F are looked up in this table. Every other byte is taken as its own code point.
  static constexpr unsigned short k80a9F[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                                0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  std::string r;
  // Only an estimate of the growth; the string still grows past it if needed.
  r.reserve(s.size() + s.size() / 8);
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    AcrescentarUtf8(r, c >= 0x80 && c < 0xA0 ? k80a9F[c - 0x80] : c);
  }
  return r;
}

} // namespace

// CR and LF are rejected as well, along with other controls below 0x20, DEL, U+FFFE and U+FFFF.
bool SoCaracteresXml(std::string_view utf8) {
  unsigned long cp = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    if (!proximoCaractere(utf8, i, cp)) return false;
    // what an XML 1.0 document may hold: the note is written as one
    if (cp < 0x20 ? cp != '\t' : (cp == 0x7F || cp == 0xFFFE || cp == 0xFFFF)) return false;
  }
  return true;
}

std::string TextoEmUtf8(std::string_view bytes) {
  std::string texto;
  // After a UTF-8 mark the rest must be valid UTF-8; there is no fallback to Windows-1252.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    texto = bytes.substr(3);
    if (!utf8Valido(texto)) throw EDFeException("o texto não é UTF-8 válido.");
  } else if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
    // FF FE is little-endian and FE FF is big-endian, so the first byte alone decides.
    texto = DeUtf16(bytes.substr(2), bytes[0] == '\xFE');
  } else {
    // A single byte that is not valid UTF-8 makes the whole text be read as Windows-1252. Pure
    // ASCII is valid UTF-8 and is kept as it is.
    texto = utf8Valido(bytes) ? std::string(bytes) : deWindows1252(bytes);
  }
  return texto;
}

namespace {

// The name upper-cased without its punctuation, so that "iso_8859-1" and "ISO8859-1" are one.
std::string nomeNormalizado(std::string_view codificacao) {
  std::string r;
  for (char c : codificacao)
    if (std::isalnum(static_cast<unsigned char>(c)))
      r += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

// Any other encoding, through the C library's converters.
std::string porIconv(std::string_view bytes, const std::string& codificacao) {
  const iconv_t cd = iconv_open("UTF-8", codificacao.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) throw EDFeException("codificação \"" + codificacao + "\" desconhecida.");
  // The unique_ptr closes the descriptor on every way out, throws included.
  std::unique_ptr<void, int (*)(iconv_t)> fechar(cd, iconv_close);
  // iconv takes a non-const input pointer, so the input is copied. The output starts at twice the
  // input size plus 16 bytes.
  std::string entrada(bytes), saida(bytes.size() * 2 + 16, '\0');
  char* de = entrada.data();
  std::size_t restam = entrada.size(), escritos = 0;
  while (restam > 0) {
    char* para = saida.data() + escritos;
    std::size_t livres = saida.size() - escritos;
    const std::size_t r = iconv(cd, &de, &restam, &para, &livres);
    // escritos is recomputed from the space left. After E2BIG the buffer is doubled and the next
    // pass resumes from de and restam where iconv stopped. Any other error, such as an invalid or
    // incomplete sequence, throws.
    escritos = saida.size() - livres;
    if (r != static_cast<std::size_t>(-1)) break;
    if (errno != E2BIG) throw EDFeException("o texto não está na codificação declarada (" + codificacao + ").");
    saida.resize(saida.size() * 2);
  }
  // Drops the unused tail of the buffer.
  saida.resize(escritos);
  return saida;
}

} // namespace

bool EhNomeUtf8(std::string_view codificacao) { return nomeNormalizado(codificacao) == "UTF8"; }

std::string TextoNaCodificacao(std::string_view bytes, std::string_view codificacao) {
  static constexpr std::string_view kWindows1252[] = {"ISO88591",    "LATIN1", "L1",      "CP819", "IBM819",
                                                      "WINDOWS1252", "CP1252", "USASCII", "ASCII"};
  const std::string nome = nomeNormalizado(codificacao);
  // A UTF-8 name returns the bytes unchanged, without validating them.
  if (nome == "UTF8") return std::string(bytes);
  for (std::string_view n : kWindows1252)
    if (nome == n) return deWindows1252(bytes);
  return porIconv(bytes, std::string(codificacao));
}

} // namespace pravex
