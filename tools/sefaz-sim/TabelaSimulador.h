#pragma once
// A service table that points every service of every state, model and environment at the stand-in.
#include <string>
#include <string_view>

namespace pravex::sim {

// The built-in table with the scheme and host of every service address replaced by `base`
// ("https://127.0.0.1:8443"); the printed QR-code and consultation addresses stay as published.
// The addresses of SVC-AN, SVC-RS and AN get their place as the first segment of the path.
std::string TabelaParaSimulador(std::string_view tabela, const std::string& base);

} // namespace pravex::sim
