#pragma once
// The states of the federation: abbreviation and IBGE code (the cUF table of the layout).
#include <string>
#include <string_view>

namespace pravex::webservices {

int UFtoCUF(std::string_view uf);  // 0 when unknown
std::string CUFtoUF(int cUF);      // empty when unknown

} // namespace pravex::webservices
