#pragma once
// The service table built into the program (data/NFeServicos.ini, embedded by the generator).
#include <string_view>

namespace pravex::webservices {

std::string_view NFeServicosResource();

} // namespace pravex::webservices
