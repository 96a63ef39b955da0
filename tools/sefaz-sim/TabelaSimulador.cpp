#include "TabelaSimulador.h"

namespace pravex::sim {

namespace {

// "/SVC-AN" for a section of SVC-AN ("[NFe_SVC-AN_H]"), and so for SVC-RS and AN; empty for the
// others. The stand-in tells these authorities apart by it, as their paths repeat the states'.
std::string PrefixoDaSecao(const std::string& linha) {
  if (linha.size() < 3 || linha.front() != '[') return {};
  const auto primeiro = linha.find('_'), ultimo = linha.rfind('_');
  if (primeiro == std::string::npos || ultimo <= primeiro) return {};
  const std::string lugar = linha.substr(primeiro + 1, ultimo - primeiro - 1);
  return lugar == "SVC-AN" || lugar == "SVC-RS" || lugar == "AN" ? "/" + lugar : std::string();
}

} // namespace

std::string TabelaParaSimulador(std::string_view tabela, const std::string& base) {
  std::string saida, prefixo;
  while (!tabela.empty()) {
    const auto fim = tabela.find('\n');
    std::string linha(tabela.substr(0, fim));
    tabela = fim == std::string_view::npos ? std::string_view{} : tabela.substr(fim + 1);
    if (!linha.empty() && linha.front() == '[') prefixo = PrefixoDaSecao(linha);
    const auto eq = linha.find('=');
    const bool impresso = linha.rfind("URL-", 0) == 0;
    if (eq != std::string::npos && !impresso && linha.compare(eq + 1, 4, "http") == 0) {
      const auto esquema = linha.find("://", eq);
      const auto caminho = linha.find('/', esquema + 3);
      linha = linha.substr(0, eq + 1) + base + prefixo + (caminho == std::string::npos ? "/" : linha.substr(caminho));
    }
    saida += linha + "\n";
  }
  return saida;
}

} // namespace pravex::sim
