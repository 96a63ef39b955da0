/*
 * Converts between state abbreviations and their numeric codes by a linear search of one fixed
 * table, so both directions always agree. Unknown input gives 0 or an empty string.
 */
#include "engine/webservices/UFs.h"

#include "engine/webservices/IniText.h"

#include <utility>

namespace pravex::webservices {
namespace {

constexpr std::pair<std::string_view, int> kUFs[] = {
    {"RO", 11}, {"AC", 12}, {"AM", 13}, {"RR", 14}, {"PA", 15}, {"AP", 16}, {"TO", 17}, {"MA", 21}, {"PI", 22},
    {"CE", 23}, {"RN", 24}, {"PB", 25}, {"PE", 26}, {"AL", 27}, {"SE", 28}, {"BA", 29}, {"MG", 31}, {"ES", 32},
    {"RJ", 33}, {"SP", 35}, {"PR", 41}, {"SC", 42}, {"RS", 43}, {"MS", 50}, {"MT", 51}, {"GO", 52}, {"DF", 53}};

} // namespace

int UFtoCUF(std::string_view uf) {
  for (const auto& [sigla, codigo] : kUFs)
    if (EqualsNoCase(sigla, uf)) return codigo;
  return 0;
}

std::string CUFtoUF(int cUF) {
  for (const auto& [sigla, codigo] : kUFs)
    if (codigo == cUF) return std::string(sigla);
  return {};
}

} // namespace pravex::webservices
