/*
 * Checks each scenario's name against a fixed set and keeps its value, read back as text or
 * integer.
 */
#include "Cenarios.h"

#include <set>
#include <stdexcept>

namespace pravex::sim {

void Cenarios::Adicionar(const std::string& cenario) {
  static const std::set<std::string> conhecidos = {
      "status-108", "status-109", "delay", "http500",      "malformed",   "no-result",   "tmed",
      "async-105",  "sync-103",   "deny",  "wrong-digval", "lost-answer", "cancel-late", "csc",
      "lost-answer-to", "fora", "svc"};
  // The name ends at the first '='; without one, the value is empty, as in "deny".
  const auto eq = cenario.find('=');
  const std::string nome = cenario.substr(0, eq);
  if (!conhecidos.count(nome)) throw std::invalid_argument("cenário desconhecido: " + nome);
  // A repeated name replaces the earlier value.
  valores_[nome] = eq == std::string::npos ? "" : cenario.substr(eq + 1);
}

std::string Cenarios::Texto(const std::string& nome) const {
  const auto it = valores_.find(nome);
  return it == valores_.end() ? std::string() : it->second;
}

int Cenarios::Inteiro(const std::string& nome, int padrao) const {
  const auto it = valores_.find(nome);
  // An absent or empty value gives the default.
  if (it == valores_.end() || it->second.empty()) return padrao;
  return std::stoi(it->second);
}

} // namespace pravex::sim
