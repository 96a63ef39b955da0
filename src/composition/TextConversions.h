#pragma once
// The run-time conversions the composers apply to ERP texts, and the number format of the texts
// they write for people.
#include "engine/core/Decimal.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace pravex::composition {

// A text that should have been a number was not one (the run-time library's conversion error).
class ConversionError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Decimal integer with an optional sign; anything else (also an empty text) raises ConversionError.
long long StrToInt(std::string_view text);

// Pattern "0.00" in the Brazilian workstation format: "1234,50".
std::string FormatMoney(Decimal value);
// Shortest money text in the same format: "15", "15,5".
std::string MoneyText(Decimal value);

// Without the leading and trailing blanks and control characters.
std::string Trim(std::string_view text);
// The first `count` characters (code points) of a UTF-8 text.
std::string LeftChars(const std::string& text, std::size_t count);
std::size_t CharCount(std::string_view text);

} // namespace pravex::composition
