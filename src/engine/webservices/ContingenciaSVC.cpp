/*
 * Maps a state abbreviation to its contingency form through a fixed table. It names the service
 * place for that form and builds the refusal text for operations SVC does not serve.
 */
#include "engine/webservices/ContingenciaSVC.h"

#include <algorithm>
#include <iterator>

namespace pravex::webservices {
namespace {

struct LinhaSVC {
  std::string_view uf;
  TpEmis forma;
};

// One row per state, as published (sefaz-contingency.tsv).
constexpr LinhaSVC kSVCdaUF[] = {
    {"AC", teSVCAN}, {"AL", teSVCAN}, {"AM", teSVCRS}, {"AP", teSVCAN}, {"BA", teSVCRS}, {"CE", teSVCRS},
    {"DF", teSVCAN}, {"ES", teSVCAN}, {"GO", teSVCRS}, {"MA", teSVCRS}, {"MG", teSVCAN}, {"MS", teSVCRS},
    {"MT", teSVCRS}, {"PA", teSVCRS}, {"PB", teSVCAN}, {"PE", teSVCRS}, {"PI", teSVCRS}, {"PR", teSVCRS},
    {"RJ", teSVCAN}, {"RN", teSVCAN}, {"RO", teSVCAN}, {"RR", teSVCAN}, {"RS", teSVCAN}, {"SC", teSVCAN},
    {"SE", teSVCAN}, {"SP", teSVCAN}, {"TO", teSVCAN},
};

} // namespace

TpEmis FormaSVCdaUF(std::string_view uf) {
  // The match is exact and case-sensitive: "SP" gives teSVCAN, while "sp" or an unknown text gives
  // teNormal.
  const auto it = std::find_if(std::begin(kSVCdaUF), std::end(kSVCdaUF), [&](const LinhaSVC& l) { return l.uf == uf; });
  return it == std::end(kSVCdaUF) ? teNormal : it->forma;
}

std::string_view LugarContingencia(TpEmis forma) {
  switch (forma) {
  // These names must match the places of the service table.
  case teSVCAN: return "SVC-AN";
  case teSVCRS: return "SVC-RS";
  default: return {};
  }
}

std::string RecusaForaDaSVC(TpEmis forma, std::string_view operacao) {
  const std::string_view lugar = LugarContingencia(forma);
  // Only the exact text "Cancelamento" passes. Any other operation under SVC-AN or SVC-RS gets the
  // message, and a form that is not SVC gets an empty text.
  if (lugar.empty() || operacao == "Cancelamento") return {};
  return "Operação não disponível em contingência " + std::string(lugar) + ": a SEFAZ Virtual de Contingência " +
         "só autoriza, consulta e cancela NF-e. " + std::string(operacao) +
         " só pode ser feita na SEFAZ do estado, quando ela voltar a operar (Forma de Emissão NORMAL). " +
         "Nada foi enviado.";
}

} // namespace pravex::webservices
