/*
 * Maps a card-brand name stored by the ERP to the engine's BandeiraCartao by scanning a fixed
 * table in order. The first row whose name equals the input exactly gives the brand. Any other
 * text falls back to bcVisa, including an empty, lower-case or padded name.
 */
#include "composition/CardBrand.h"

namespace pravex::composition {
namespace {

struct BrandName {
  std::string_view name;
  BandeiraCartao brand;
};

// Names match only by exact equality, so "HIPER" and "HIPERCARD" never shadow each other and the
// row order does not change any result.
constexpr BrandName kBrands[] = {
    {"VISA", bcVisa},           {"MASTERCARD", bcMasterCard}, {"AMERICAN EXPRESS", bcAmericanExpress},
    {"SOROCRED", bcSorocred},   {"DINERS CLUB", bcDinersClub}, {"ELO", bcElo},
    {"HIPERCARD", bcHipercard}, {"AURA", bcAura},             {"CABAL", bcCabal},
    {"ALELO", bcAlelo},         {"BANES CARD", bcBanesCard},  {"CALCARD", bcCalCard},
    {"CREDZ", bcCredz},         {"DISCOVER", bcDiscover},     {"GOODCARD", bcGoodCard},
    {"GREENCARD", bcGreenCard}, {"HIPER", bcHiper},           {"JCB", bcJcB},
    {"MAIS", bcMais},           {"MAXVAN", bcMaxVan},         {"POLICARD", bcPolicard},
    {"REDECOMPRAS", bcRedeCompras}, {"SODEXO", bcSodexo},     {"VALECARD", bcValeCard},
    {"VEROCHEQUE", bcVerocheque}, {"VR", bcVR},               {"TICKET", bcTicket},
    {"OUTROS", bcOutros}};

} // namespace

BandeiraCartao CardBrandFromName(std::string_view name) {
  for (const auto& row : kBrands)
    if (row.name == name) return row.brand;
  return bcVisa;
}

} // namespace pravex::composition
