#pragma once
// The card brand of a receivable title, from the brand name the ERP stores.
#include "engine/model/NFeEnums.h"

#include <string_view>

namespace pravex::composition {

// Exact comparison (upper case as stored); an unknown name gives bcVisa.
BandeiraCartao CardBrandFromName(std::string_view name);

} // namespace pravex::composition
