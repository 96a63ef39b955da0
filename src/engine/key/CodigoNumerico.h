#pragma once
// The 8-digit random code (cNF) of a document: the patterns the layout rejects and the engine's
// own draw for a document that arrives without a code.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace pravex {

// The rejected codes, in the order they are compared: ten repeated digits, ten ascending runs.
inline constexpr std::array<std::string_view, 20> kPadroesCNFRejeitados = {
    "00000000", "11111111", "22222222", "33333333", "44444444", "55555555", "66666666",
    "77777777", "88888888", "99999999", "12345678", "23456789", "34567890", "45678901",
    "56789012", "67890123", "78901234", "89012345", "90123456", "01234567"};

bool IsPadraoCNFRejeitado(std::string_view codigo8);

// A uniformly distributed integer in 0 … maximo (inclusive).
using SorteioUniforme = std::function<std::uint32_t(std::uint32_t maximo)>;
// The process's default source: a generator seeded from the system's entropy.
SorteioUniforme SorteioPadrao();

// Draws from 0 … 99 999 998 until the code is neither `nNF` nor a rejected pattern.
int SortearCodigoNumerico(int nNF, const SorteioUniforme& sorteio = SorteioPadrao());

} // namespace pravex
