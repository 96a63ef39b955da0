/*
 * Tests the eight-digit random code (cNF). Roteiro scripts its two sources, a random draw and a
 * tick count, so each generated value can be traced. The tests cover padding, the rejected
 * patterns, the mixing of draw and tick, and the fallback formula once the draws run out. They
 * also check that an exception is raised when even the fallback is rejected.
 */
#include "composition/RandomCode.h"
#include "engine/core/EDFeException.h"

#include <gtest/gtest.h>

#include <deque>

namespace pravex::composition {
namespace {

// Sources that hand out the given values in turn; the tick count repeats its last value.
FontesCNf Roteiro(std::deque<std::uint32_t> aleatorios, std::deque<std::uint32_t> ticks) {
  // Shared queues let every copy of the two lambdas inside FontesCNf pop from the same script.
  auto a = std::make_shared<std::deque<std::uint32_t>>(std::move(aleatorios));
  auto t = std::make_shared<std::deque<std::uint32_t>>(std::move(ticks));
  return FontesCNf{[a] {
                     // A draw beyond the script fails the test and returns 0 so the run can
                     // continue.
                     EXPECT_FALSE(a->empty()) << "more draws than planned";
                     if (a->empty()) return 0u;
                     const auto v = a->front();
                     a->pop_front();
                     return v;
                   },
                   [t] {
                     const auto v = t->front();
                     // The last tick is never popped, so {0, 0, tick} reads 0, then 0, then tick
                     // on every later read.
                     if (t->size() > 1) t->pop_front();
                     return v;
                   }};
}

TEST(RandomCode, Pad8) {
  EXPECT_EQ(Pad8("123"), "00000123");
  // Longer text keeps its last eight characters.
  EXPECT_EQ(Pad8("1234567890"), "34567890");
  EXPECT_EQ(Pad8(""), "00000000");
}

TEST(RandomCode, PatternsAndNoteNumber) {
  struct Caso { const char* cNf; long long nNf; bool valido; };
  // Rejected codes are the ascending run, all zeros, 01234567, all nines, any length other than 8,
  // and a code whose number equals the note number (00000123 for note 123). The same code is
  // accepted for note 124.
  const Caso casos[] = {
      {"12345678", 1, false}, {"00000000", 1, false}, {"01234567", 1, false}, {"99999999", 1, false},
      {"1234567", 1, false},  {"123456789", 1, false}, {"00000123", 123, false}, {"00000123", 124, true},
      {"87654321", 1, true},
  };
  for (const Caso& c : casos) EXPECT_EQ(IsValidcNf(c.cNf, c.nNf), c.valido) << c.cNf << " " << c.nNf;
  EXPECT_TRUE(IsBadPattern("1234567"));
  EXPECT_FALSE(IsBadPattern("00000123"));
}

// In the last case, 12345678 is a rejected pattern, 0 pads to all zeros, and 77 equals note 77, so
// the fourth draw gives 00000042.
TEST(RandomCode, MixesRandomAndTickAndPads) {
  // 4521 XOR 0 = 4521 -> padded to 8 digits.
  EXPECT_EQ(GerarCNf8Valid(1, 20, Roteiro({4521}, {0})), "00004521");
  // XOR with the tick, then modulo 10^8.
  EXPECT_EQ(GerarCNf8Valid(1, 20, Roteiro({0x0F0F0F0Fu}, {0x00FF00FFu})),
            std::to_string((0x0F0F0F0Fu ^ 0x00FF00FFu) % 100000000u));
  // Bad patterns and the note number are drawn again.
  EXPECT_EQ(GerarCNf8Valid(77, 20, Roteiro({12345678, 0, 77, 42}, {0})), "00000042");
}

TEST(RandomCode, FallbackFormula) {
  const std::uint32_t tick = 123456789u;
  // Fallback: tick × 1103515245 + nNf, wrapping in 32 bits, then modulo 10^8 and padded to eight
  // digits.
  const std::uint32_t esperado = (tick * 1103515245u + 55u) % 100000000u;
  char texto[16];
  std::snprintf(texto, sizeof texto, "%08u", esperado);
  // An attempt count of zero or less goes straight to the fallback without drawing.
  EXPECT_EQ(GerarCNf8Valid(55, 0, Roteiro({}, {tick})), texto);
  EXPECT_EQ(GerarCNf8Valid(55, -3, Roteiro({}, {tick})), texto);
  // Two failed draws, then the fallback with the tick read again.
  EXPECT_EQ(GerarCNf8Valid(55, 2, Roteiro({11111111, 22222222}, {0, 0, tick})), texto);
}

TEST(RandomCode, RaisesWhenEvenTheFallbackIsBad) {
  // Tick 0 with nNf 0 gives 00000000 in the fallback.
  try {
    // One try with its draw rejected leads to the fallback, and tick 0 with note 0 gives the
    // rejected 00000000, so the call throws.
    GerarCNf8Valid(0, 1, Roteiro({33333333}, {0}));
    // Reached only if no exception was raised.
    FAIL();
  } catch (const EDFeException& e) {
    EXPECT_STREQ(e.what(), "Falha ao gerar cNF válido após várias tentativas.");
  }
}

TEST(RandomCode, DefaultSourcesGiveValidCodes) {
  const FontesCNf fontes = FontesPadrao();
  // A hundred codes from the real sources must all be valid for note 4521.
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(IsValidcNf(GerarCNf8Valid(4521, 20, fontes), 4521));
}

} // namespace
} // namespace pravex::composition
