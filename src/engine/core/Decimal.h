#pragma once
// Fixed-point number with four decimals: the ERP's FMTBCD and the engine's money and quantities.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace pravex {

class Decimal {
public:
  static constexpr int kScale = 4;
  static constexpr std::int64_t kOne = 10000;

  constexpr Decimal() = default;
  constexpr Decimal(int v) : raw_(static_cast<std::int64_t>(v) * kOne) {}
  constexpr Decimal(long v) : raw_(static_cast<std::int64_t>(v) * kOne) {}
  constexpr Decimal(long long v) : raw_(static_cast<std::int64_t>(v) * kOne) {}

  static constexpr Decimal fromRaw(std::int64_t raw) { Decimal d; d.raw_ = raw; return d; }
  // Nearest value with four decimals (half away from zero).
  static Decimal fromDouble(double v);
  // Parses "-123.4567" or "123,45"; throws std::invalid_argument on anything else.
  static Decimal parse(std::string_view text);
  // Like parse, but returns false instead of throwing.
  static bool tryParse(std::string_view text, Decimal& out);

  constexpr std::int64_t raw() const { return raw_; }
  double toDouble() const { return static_cast<double>(raw_) / kOne; }
  bool isZero() const { return raw_ == 0; }

  // Rounded half away from zero to `decimals` places (0..4).
  Decimal rounded(int decimals) const;
  // Truncated toward zero to `decimals` places (0..4).
  Decimal truncated(int decimals) const;
  // Text with "." and exactly `decimals` places; decimals above 4 pad with zeros.
  std::string toString(int decimals) const;
  // Shortest text: no trailing zeros, no point for integers.
  std::string toPlainString() const;

  constexpr Decimal operator-() const { return fromRaw(-raw_); }
  constexpr Decimal& operator+=(Decimal o) { raw_ += o.raw_; return *this; }
  constexpr Decimal& operator-=(Decimal o) { raw_ -= o.raw_; return *this; }
  friend constexpr Decimal operator+(Decimal a, Decimal b) { return a += b; }
  friend constexpr Decimal operator-(Decimal a, Decimal b) { return a -= b; }
  // Products and quotients keep four decimals, rounded half away from zero.
  friend Decimal operator*(Decimal a, Decimal b);
  friend Decimal operator/(Decimal a, Decimal b);
  friend constexpr auto operator<=>(Decimal a, Decimal b) = default;
  friend constexpr bool operator==(Decimal a, Decimal b) = default;

private:
  std::int64_t raw_ = 0;
};

} // namespace pravex
