#pragma once
// The version of the schema file a service message is written for, chosen by file name in the schema folder.
#include <string>
#include <string_view>

namespace pravex::webservices {

// Version of base + "_v" + version + ".xsd": the exact one, else the highest not above `versao`
// (names compared without regard to case); 0 when the folder holds none.
double VersaoSchema(const std::string& pastaSchemas, std::string_view base, double versao);

} // namespace pravex::webservices
