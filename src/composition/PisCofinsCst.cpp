#include "composition/PisCofinsCst.h"

namespace pravex::composition {
namespace {

// The situations the ERP may send; the layout's 50 and 56 are not among them.
constexpr std::string_view kKnown[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "51", "52",
                                       "53", "54", "55", "60", "61", "62", "63", "64", "65", "66", "67", "70",
                                       "71", "72", "73", "74", "75", "98", "99"};

} // namespace

CSTPis PisCofinsCstFromText(std::string_view text) {
  for (std::string_view known : kKnown) {
    CSTPis situation;
    if (known == text && valueOf(kCSTPis, known, situation)) return situation;
  }
  return pis01;
}

CSTCofins CofinsCst(CSTPis situation) {
  CSTCofins cofins = cof01;
  valueOf(kCSTCofins, codeOf(kCSTPis, situation), cofins);
  return cofins;
}

} // namespace pravex::composition
