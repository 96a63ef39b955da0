#pragma once
// The benchmark's base folder: the demo ERP database with 1,000,000 orders and a 50-item order.

#include <filesystem>

namespace pravex::bench {

// The order of 50 items the generator adds.
constexpr long long kFiftyItemOrder = 1900000;
// An order of bench-orders.sql removed after its note was generated.
constexpr long long kRemovedOrder = 500000;

// The folder, made on the first run (a minute or two) and reused while its READY mark stays; the
// folders of older data beside it are removed then.
std::filesystem::path benchHome();

} // namespace pravex::bench
