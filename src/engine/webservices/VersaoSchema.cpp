#include "engine/webservices/VersaoSchema.h"

#include "engine/core/EDFeException.h"
#include "engine/schema/ListaSchemas.h"

#include <filesystem>

namespace pravex::webservices {

double VersaoSchema(const std::string& pastaSchemas, const std::string& base, double versao) {
  std::error_code ec;
  if (pastaSchemas.empty() || !std::filesystem::is_directory(pastaSchemas, ec)) return 0;
  schema::ListaSchemas lista;
  std::string arquivo;
  try {
    arquivo = lista.Localizar(pastaSchemas, base, versao);
  } catch (const EDFeException&) {
    return 0;  // a folder without schemas
  }
  // Without a fitting file the list names the exact one, which does not exist.
  if (!std::filesystem::is_regular_file(arquivo, ec)) return 0;
  return schema::VersaoDoArquivo(arquivo);
}

} // namespace pravex::webservices
