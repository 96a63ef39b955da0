/*
 * Turns ERP texts into values and values into texts: integers are parsed strictly with from_chars,
 * money is written with a decimal comma, and blanks are trimmed. The UTF-8 helpers count and cut
 * by code point rather than by byte, and share one byte test, so a multi-byte character is never
 * split.
 */
#include "composition/TextConversions.h"

#include <charconv>

namespace pravex::composition {
namespace {

std::string withComma(std::string text) {
  for (char& c : text)
    if (c == '.') c = ',';
  return text;
}

// A UTF-8 continuation byte has the bit pattern 10xxxxxx; every other byte starts a code point.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

} // namespace

long long StrToInt(std::string_view text) {
  std::string_view digits = text;
  // from_chars refuses a leading '+', so it is dropped here, while a '-' is left for from_chars to
  // read. A lone "+" leaves no digits and fails.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  long long value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Rejects empty input, values out of range, and trailing characters: "12a" stops at 'a' and
  // raises.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
    throw ConversionError("'" + std::string(text) + "' não é um valor inteiro válido");
  return value;
}

std::string FormatMoney(Decimal value) { return withComma(value.rounded(2).toString(2)); }

std::string MoneyText(Decimal value) { return withComma(value.toPlainString()); }

std::string Trim(std::string_view text) {
  std::size_t first = 0, last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return std::string(text.substr(first, last - first));
}

std::string LeftChars(const std::string& text, std::size_t count) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isContinuation(static_cast<unsigned char>(text[i]))) continue;
    // The cut lands on the byte that starts code point number `count`: LeftChars("aéb", 2) stops
    // at the 'b' and returns "aé", which is three bytes.
    if (chars == count) return text.substr(0, i);
    ++chars;
  }
  return text;
}

std::size_t CharCount(std::string_view text) {
  std::size_t chars = 0;
  for (char c : text)
    if (!isContinuation(static_cast<unsigned char>(c))) ++chars;
  return chars;
}

} // namespace pravex::composition
