#pragma once
// The benchmark's base folder: the demo ERP database with 1,000,000 orders and a 50-item order.

#include <filesystem>

namespace pravex::bench {

// The order of 50 items the generator adds.
constexpr long long kFiftyItemOrder = 1900000;

// The folder, made on the first run (a minute or two) and reused while its READY mark stays.
std::filesystem::path benchHome();

} // namespace pravex::bench
