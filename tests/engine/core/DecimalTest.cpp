/*
 * Checks Decimal parsing with a point or a comma, rounding half away from zero to the requested
 * digits, rejection of malformed text, and arithmetic kept at four decimals.
 */
#include "engine/core/Decimal.h"

#include <gtest/gtest.h>

using pravex::Decimal;

TEST(Decimal, ParsesAndFormatsWithPointWhateverTheSeparator) {
  struct Case { const char* in; int decimals; const char* out; };
  // For example, -0.005 at 2 digits rounds away from zero to -0.01, and 42.5 at 0 digits gives 43.
  const Case cases[] = {
      {"123.4567", 2, "123.46"}, {"123,4549", 2, "123.45"}, {"-0.005", 2, "-0.01"},
      {"7", 4, "7.0000"},        {"1.23456", 4, "1.2346"},  {"0.1", 10, "0.1000000000"},
      {" 42.5 ", 0, "43"},       {"-42.5", 0, "-43"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decimal::parse(c.in).toString(c.decimals), c.out) << c.in;
}

TEST(Decimal, RefusesWhatIsNotANumber) {
  for (const char* bad : {"", "abc", "1.2.3", "--1", "1e5", "."}) {
    Decimal d;
    EXPECT_FALSE(Decimal::tryParse(bad, d)) << bad;
  }
  EXPECT_THROW(Decimal::parse("x"), std::invalid_argument);
}

TEST(Decimal, ArithmeticKeepsFourDecimalsRoundingHalfAway) {
  // 10 / 3 is kept at four decimals as 3.3333; 2.5 × 0.0001 = 0.00025 rounds half away to 0.0003.
  EXPECT_EQ((Decimal::parse("10.00") / Decimal(3)).toString(4), "3.3333");
  EXPECT_EQ((Decimal::parse("2.5") * Decimal::parse("0.0001")).toString(4), "0.0003");
  EXPECT_EQ((Decimal::parse("0.1") + Decimal::parse("0.2")), Decimal::parse("0.3"));
  EXPECT_EQ(Decimal::parse("1.9999").truncated(2).toString(2), "1.99");
  EXPECT_EQ(Decimal::parse("12.5000").toPlainString(), "12.5");
  EXPECT_LT(Decimal::parse("-1"), Decimal(0));
}
