/*
 * Checks NfCodeExtension: ids of one to six digits are padded to eight with the leading digits of
 * 12345678 (12 gives 12123456), while seven- and eight-digit ids come back unchanged.
 */
#include <gtest/gtest.h>

#include "erp/NfCode.h"

namespace pravex::erp {

TEST(NfCodeExtension, ExtendsShortIdsToEightDigits) {
  const struct { long long id; const char* code; } cases[] = {
      {1, "11234567"}, {12, "12123456"}, {123, "12312345"}, {1234, "12341234"},
      {12345, "12345123"}, {123456, "12345612"}, {1234567, "1234567"}, {12345678, "12345678"},
  };
  for (const auto& c : cases) EXPECT_EQ(NfCodeExtension(c.id), c.code) << c.id;
}

} // namespace pravex::erp
