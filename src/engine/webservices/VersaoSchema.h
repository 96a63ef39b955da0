#pragma once
// The version of the schema file a service message is written for, chosen by file name in the schema folder.
#include <string>

namespace pravex::webservices {

// Version of the schema file schema::ListaSchemas picks for `base` and `versao`; 0 when the folder
// holds no file of that name.
double VersaoSchema(const std::string& pastaSchemas, const std::string& base, double versao);

} // namespace pravex::webservices
