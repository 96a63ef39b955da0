#pragma once
// The PIS and COFINS situation of an item from the two-digit text the ERP stores.
#include "engine/model/NFeEnums.h"

#include <string_view>

namespace pravex::composition {

// The member of the same number for "01"-"09", "49", "51"-"55", "60"-"67", "70"-"75", "98", "99";
// any other text (also "50" and "56") gives the member for "01".
CSTPis PisCofinsCstFromText(std::string_view text);
// The same situation as a COFINS member.
CSTCofins CofinsCst(CSTPis situation);

} // namespace pravex::composition
