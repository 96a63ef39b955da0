#include "engine/webservices/VersaoSchema.h"

#include "engine/webservices/IniText.h"
#include "engine/webservices/ServiceTable.h"

#include <cmath>
#include <filesystem>

namespace pravex::webservices {

double VersaoSchema(const std::string& pastaSchemas, std::string_view base, double versao) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (pastaSchemas.empty() || !fs::is_directory(pastaSchemas, ec)) return 0;
  const std::string prefixo = std::string(base) + "_v";
  double melhor = 0;
  for (const auto& e : fs::directory_iterator(pastaSchemas, ec)) {
    const std::string nome = e.path().filename().string();
    if (nome.size() <= prefixo.size() + 4 || !EqualsNoCase(nome.substr(0, prefixo.size()), prefixo) ||
        !EqualsNoCase(nome.substr(nome.size() - 4), ".xsd"))
      continue;
    const double v = LerVersao(nome.substr(prefixo.size(), nome.size() - prefixo.size() - 4));
    if (v > melhor && std::lround(v * 100) <= std::lround(versao * 100)) melhor = v;
  }
  return melhor;
}

} // namespace pravex::webservices
