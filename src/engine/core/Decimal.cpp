/*
 * Implements a signed fixed-point number held as a 64-bit count of ten-thousandths (raw_), so 1.5
 * is raw 15000. Parsing and fromDouble produce that count. Rounding, text output and the multiply
 * and divide operators all go through divRound, which divides in 128 bits and rounds half away
 * from zero.
 */
#include "engine/core/Decimal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace pravex {
namespace {

// Unit sizes indexed by how many of the four decimals are dropped, so rounded and truncated need
// decimals of 0..4 to stay inside it.
constexpr std::int64_t kPow10[] = {1, 10, 100, 1000, 10000};

// Rounds num/den half away from zero: for -15/10, q is -1 and |r| is 5, and 2*5 >= 10 moves q to
// -2. A negative den is flipped first so that r's sign follows num.
std::int64_t divRound(__int128 num, __int128 den) {
  if (den < 0) { num = -num; den = -den; }
  __int128 q = num / den;
  __int128 r = num % den;
  if (r < 0) r = -r;
  if (2 * r >= den) q += (num < 0) ? -1 : 1;
  return static_cast<std::int64_t>(q);
}

} // namespace

Decimal Decimal::fromDouble(double v) {
  return fromRaw(static_cast<std::int64_t>(std::llround(v * kOne)));
}

bool Decimal::tryParse(std::string_view text, Decimal& out) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) return false;
  bool negative = false;
  if (text.front() == '-' || text.front() == '+') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::int64_t whole = 0;
  std::int64_t frac = 0;
  int fracDigits = 0;
  bool seenPoint = false, seenDigit = false, roundUp = false;
  for (char c : text) {
    if (c == '.' || c == ',') {
      if (seenPoint) return false;
      seenPoint = true;
    } else if (c >= '0' && c <= '9') {
      seenDigit = true;
      if (!seenPoint) {
        // Bounds whole so that whole * kOne plus four fraction digits plus the rounding unit stays
        // within int64.
        if (whole > (INT64_MAX / kOne - 9) / 10) return false;
        whole = whole * 10 + (c - '0');
      } else if (fracDigits < kScale) {
        frac = frac * 10 + (c - '0');
        ++fracDigits;
      } else if (fracDigits == kScale) {
        // Only the fifth fraction digit counts and later ones are ignored: "1.23456" gives raw
        // 12345 plus 1, that is 1.2346. The sign is applied afterwards, so rounding is half away
        // from zero.
        roundUp = c >= '5';
        ++fracDigits;
      }
    } else {
      return false;
    }
  }
  if (!seenDigit) return false;
  // Scales short fractions up: "2.5" has frac 5 with one digit, which becomes 5000.
  for (int i = std::min(fracDigits, kScale); i < kScale; ++i) frac *= 10;
  std::int64_t raw = whole * kOne + frac + (roundUp ? 1 : 0);
  out = fromRaw(negative ? -raw : raw);
  return true;
}

Decimal Decimal::parse(std::string_view text) {
  Decimal d;
  if (!tryParse(text, d)) throw std::invalid_argument("'" + std::string(text) + "' is not a valid number");
  return d;
}

Decimal Decimal::rounded(int decimals) const {
  if (decimals >= kScale) return *this;
  const std::int64_t unit = kPow10[kScale - decimals];
  return fromRaw(divRound(raw_, unit) * unit);
}

Decimal Decimal::truncated(int decimals) const {
  if (decimals >= kScale) return *this;
  const std::int64_t unit = kPow10[kScale - decimals];
  return fromRaw(raw_ / unit * unit);
}

std::string Decimal::toString(int decimals) const {
  const Decimal r = rounded(decimals);
  const std::int64_t raw = r.raw_;
  const std::uint64_t mag = raw < 0 ? static_cast<std::uint64_t>(-(raw + 1)) + 1 : static_cast<std::uint64_t>(raw);
  std::string out = raw < 0 ? "-" : "";
  out += std::to_string(mag / kOne);
  if (decimals > 0) {
    std::string frac = std::to_string(mag % kOne);
    frac.insert(0, kScale - frac.size(), '0');
    if (decimals < kScale) frac.resize(decimals);
    else frac.append(decimals - kScale, '0');
    out += '.';
    out += frac;
  }
  return out;
}

std::string Decimal::toPlainString() const {
  // toString(4) always has a point, so stripping zeros stops there: "12.5000" gives "12.5" and
  // "0.0000" gives "0".
  std::string s = toString(kScale);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

Decimal operator*(Decimal a, Decimal b) {
  // Raw values multiply in 128 bits, then one kOne is divided back out: 1.5 * 2.25 is 15000 *
  // 22500 / 10000 = 33750, that is 3.375.
  return Decimal::fromRaw(divRound(static_cast<__int128>(a.raw_) * b.raw_, Decimal::kOne));
}

Decimal operator/(Decimal a, Decimal b) {
  if (b.raw_ == 0) throw std::domain_error("division by zero");
  return Decimal::fromRaw(divRound(static_cast<__int128>(a.raw_) * Decimal::kOne, b.raw_));
}

} // namespace pravex
