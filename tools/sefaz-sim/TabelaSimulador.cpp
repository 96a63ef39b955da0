#include "TabelaSimulador.h"

namespace pravex::sim {

std::string TabelaParaSimulador(std::string_view tabela, const std::string& base) {
  std::string saida;
  while (!tabela.empty()) {
    const auto fim = tabela.find('\n');
    std::string linha(tabela.substr(0, fim));
    tabela = fim == std::string_view::npos ? std::string_view{} : tabela.substr(fim + 1);
    const auto eq = linha.find('=');
    const bool impresso = linha.rfind("URL-", 0) == 0;
    if (eq != std::string::npos && !impresso && linha.compare(eq + 1, 4, "http") == 0) {
      const auto esquema = linha.find("://", eq);
      const auto caminho = linha.find('/', esquema + 3);
      linha = linha.substr(0, eq + 1) + base + (caminho == std::string::npos ? "/" : linha.substr(caminho));
    }
    saida += linha + "\n";
  }
  return saida;
}

} // namespace pravex::sim
