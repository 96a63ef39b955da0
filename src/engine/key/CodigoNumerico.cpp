/*
 * Checks an 8-digit code against the rejected patterns and draws cNF values through a pluggable
 * uniform source, so a caller can pass a fixed sequence instead of the random one.
 */
#include "engine/key/CodigoNumerico.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace pravex {

bool IsPadraoCNFRejeitado(std::string_view codigo8) {
  return std::find(kPadroesCNFRejeitados.begin(), kPadroesCNFRejeitados.end(), codigo8) !=
         kPadroesCNFRejeitados.end();
}

SorteioUniforme SorteioPadrao() {
  return [](std::uint32_t maximo) {
    // thread_local, so each thread seeds its own generator once and never shares it with another
    // thread.
    thread_local std::mt19937 gerador{std::random_device{}()};
    return std::uniform_int_distribution<std::uint32_t>{0, maximo}(gerador);
  };
}

int SortearCodigoNumerico(int nNF, const SorteioUniforme& sorteio) {
  for (;;) {
    const int codigo = static_cast<int>(sorteio(99'999'998u));
    char texto[16];
    std::snprintf(texto, sizeof texto, "%08d", codigo);
    if (codigo != nNF && !IsPadraoCNFRejeitado(texto)) return codigo;
  }
}

} // namespace pravex
