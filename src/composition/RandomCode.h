#pragma once
// The 8-digit random code (cNF) the program draws for an outgoing order.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace pravex::composition {

// The last 8 characters of "00000000" + S.
std::string Pad8(const std::string& S);
// True when cNf is not 8 characters long or is one of the layout's rejected patterns.
bool IsBadPattern(const std::string& cNf);
// 8 characters, not a rejected pattern, and not the note number padded to 8.
bool IsValidcNf(const std::string& cNf, long long nNf);

// The sources the draw mixes: a uniform integer in 0 … 99 999 999, and the system's millisecond
// tick count since start-up.
struct FontesCNf {
  std::function<std::uint32_t()> Aleatorio;
  std::function<std::uint32_t()> TickCount;
};

// A generator seeded once from the system's entropy and the clock, and the system tick count.
FontesCNf FontesPadrao(std::function<std::chrono::system_clock::time_point()> relogio = &std::chrono::system_clock::now);

// Up to TentativasMax draws of (random XOR tick) mod 10^8, then the fallback (tick × 1103515245 + nNf)
// mod 10^8 in 32-bit arithmetic. Raises EDFeException "Falha ao gerar cNF válido após várias
// tentativas." when even that is not valid.
std::string GerarCNf8Valid(std::uint32_t nNf, int TentativasMax, const FontesCNf& fontes = FontesPadrao());

} // namespace pravex::composition
