/*
 * Draws the 8-digit cNF. GerarCNf8Valid mixes a seeded random number with the millisecond tick
 * count and formats the result as eight zero-padded digits. It keeps the first code that
 * IsValidcNf accepts, tries one multiplicative fallback, and throws if that also fails.
 * FontesPadrao builds the default sources; a caller may pass its own to make the draws repeatable.
 */
#include "composition/RandomCode.h"

#include "engine/core/EDFeException.h"
#include "engine/key/CodigoNumerico.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <random>

namespace pravex::composition {
namespace {

std::string Formatar8(std::uint32_t valor) {
  char texto[16];
  // The precision pads to at least 8 digits, and every value below 10^8 gives exactly 8; for
  // example, 42 becomes "00000042".
  std::snprintf(texto, sizeof texto, "%.8u", valor);
  return texto;
}

std::uint32_t TickCountDoSistema() {
  timespec agora{};
  clock_gettime(CLOCK_BOOTTIME, &agora);
  // Milliseconds since boot, truncated to 32 bits, so the count wraps after about 49.7 days.
  const auto ms = static_cast<std::uint64_t>(agora.tv_sec) * 1000u + static_cast<std::uint64_t>(agora.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

} // namespace

std::string Pad8(const std::string& S) {
  const std::string texto = "00000000" + S;
  // A longer S keeps only its last 8 characters: "123456789" gives "23456789".
  return texto.substr(texto.size() - 8);
}

bool IsBadPattern(const std::string& cNf) { return cNf.size() != 8 || IsPadraoCNFRejeitado(cNf); }

bool IsValidcNf(const std::string& cNf, long long nNf) {
  // Also rejects the note number itself; for example, nNf 123 makes "00000123" invalid.
  return cNf.size() == 8 && !IsBadPattern(cNf) && cNf != Pad8(std::to_string(nNf));
}

FontesCNf FontesPadrao(std::function<std::chrono::system_clock::time_point()> relogio) {
  struct Gerador {
    std::mutex mutex;
    std::mt19937 motor;
  };
  std::random_device entropia;
  const auto instante = static_cast<std::uint64_t>(relogio().time_since_epoch().count());
  // The seed mixes two entropy words with both 32-bit halves of the clock's count.
  std::seed_seq semente{entropia(), entropia(), static_cast<std::uint32_t>(instante),
                        static_cast<std::uint32_t>(instante >> 32)};
  auto gerador = std::make_shared<Gerador>();
  gerador->motor.seed(semente);
  // The engine sits behind a shared pointer, so copies of the returned sources draw from one
  // engine, and the mutex serializes those draws.
  return FontesCNf{[gerador] {
                     std::lock_guard lock(gerador->mutex);
                     return std::uniform_int_distribution<std::uint32_t>{0, 99'999'999u}(gerador->motor);
                   },
                   &TickCountDoSistema};
}

std::string GerarCNf8Valid(std::uint32_t nNf, int TentativasMax, const FontesCNf& fontes) {
  for (int tentativa = 0; tentativa < TentativasMax; ++tentativa) {
    const std::uint32_t R = fontes.Aleatorio();
    const std::uint32_t T = fontes.TickCount();
    // The XOR can exceed 10^8; the modulo brings it back to 0 … 99 999 999.
    const std::string codigo = Formatar8((R ^ T) % 100'000'000u);
    if (IsValidcNf(codigo, nNf)) return codigo;
  }
  const std::uint32_t T = fontes.TickCount();
  // The unsigned multiplication wraps modulo 2^32 before nNf is added.
  const std::string codigo = Formatar8((T * 1103515245u + nNf) % 100'000'000u);
  if (IsValidcNf(codigo, nNf)) return codigo;
  throw EDFeException("Falha ao gerar cNF válido após várias tentativas.");
}

} // namespace pravex::composition
