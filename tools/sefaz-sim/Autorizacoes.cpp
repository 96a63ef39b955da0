#include "Autorizacoes.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pravex::sim {
namespace {

// getline drops a trailing empty field, so a line ending in a tab gives one field fewer.
std::vector<std::string> Campos(const std::string& linha) {
  std::vector<std::string> campos;
  std::stringstream ss(linha);
  for (std::string campo; std::getline(ss, campo, '\t');) campos.push_back(campo);
  return campos;
}

std::string Ano() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[8];
  // tm_year counts from 1900, so % 100 keeps the last two digits of the UTC year.
  std::snprintf(buf, sizeof buf, "%02d", tm.tm_year % 100);
  return buf;
}

} // namespace

Autorizacoes::Autorizacoes(std::string arquivo) : arquivo_(std::move(arquivo)) {
  // A missing file is not an error: the record starts empty and the first change creates the file.
  if (!arquivo_.empty() && std::filesystem::exists(arquivo_)) Carregar();
}

std::optional<Registro> Autorizacoes::PorChave(const std::string& chave) const {
  std::lock_guard trava(mutex_);
  const auto it = porChave_.find(chave);
  if (it == porChave_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> Autorizacoes::ChavePorNumero(const std::string& numero) const {
  std::lock_guard trava(mutex_);
  const auto it = porNumero_.find(numero);
  if (it == porNumero_.end()) return std::nullopt;
  return it->second;
}

void Autorizacoes::Registrar(const Registro& r, const std::string& numero) {
  std::lock_guard trava(mutex_);
  // Registering a key or a number again replaces the earlier entry.
  porChave_[r.chave] = r;
  porNumero_[numero] = r.chave;
  Gravar();
}

void Autorizacoes::RegistrarEvento(const std::string& chave, int cStat, const std::string& procEvento) {
  std::lock_guard trava(mutex_);
  // at throws std::out_of_range for a key never registered, before anything changes.
  Registro& r = porChave_.at(chave);
  r.cStat = cStat;
  r.eventos.push_back(procEvento);
  Gravar();
}

std::vector<Inutilizacao> Autorizacoes::Inutilizacoes(const std::string& faixa) const {
  std::lock_guard trava(mutex_);
  std::vector<Inutilizacao> r;
  for (const Inutilizacao& i : inutilizacoes_)
    if (i.faixa == faixa) r.push_back(i);
  return r;
}

void Autorizacoes::RegistrarInutilizacao(const Inutilizacao& i) {
  std::lock_guard trava(mutex_);
  inutilizacoes_.push_back(i);
  Gravar();
}

std::string Autorizacoes::NovoProtocolo(int cUF) {
  std::lock_guard trava(mutex_);
  char buf[32];
  // Example: with cUF 35 and the sequence at 6, the result is 1, 35, the two year digits, then
  // 0000000007, 15 characters.
  std::snprintf(buf, sizeof buf, "1%02d%s%010lld", cUF % 100, Ano().c_str(), ++sequencia_);
  Gravar();
  return buf;
}

std::string Autorizacoes::NovoRecibo(int cUF) {
  std::lock_guard trava(mutex_);
  char buf[32];
  // Two state digits, two year digits and eleven of sequence; a protocol followed by a receipt
  // takes consecutive numbers.
  std::snprintf(buf, sizeof buf, "%02d%s%011lld", cUF % 100, Ano().c_str(), ++sequencia_);
  Gravar();
  return buf;
}

void Autorizacoes::GuardarLote(const std::string& recibo, Lote lote) {
  std::lock_guard trava(mutex_);
  lotes_[recibo] = std::move(lote);
}

std::optional<Lote> Autorizacoes::ConsultarLote(const std::string& recibo) {
  std::lock_guard trava(mutex_);
  const auto it = lotes_.find(recibo);
  if (it == lotes_.end()) return std::nullopt;
  // The copy is taken before the decrement: a batch stored with emProcessamento 2 answers 2, then
  // 1, then 0, and stays at 0.
  Lote atual = it->second;
  if (it->second.emProcessamento > 0) --it->second.emProcessamento;
  return atual;
}

// One line per document: key, number, cStat, protocol, events; one per voiding; and the counter.
void Autorizacoes::Carregar() {
  std::ifstream in(arquivo_, std::ios::binary);
  for (std::string linha; std::getline(in, linha);) {
    const std::vector<std::string> c = Campos(linha);
    // std::stoll throws on a value that is not a number, as std::stoi does below.
    if (c.size() == 2 && c[0] == "sequencia") {
      sequencia_ = std::stoll(c[1]);
    } else if (c.size() == 5 && c[0] == "inutilizacao") {
      inutilizacoes_.push_back({c[1], std::stoi(c[2]), std::stoi(c[3]), c[4]});
    } else if (c.size() >= 4) {
      Registro r{c[0], std::stoi(c[2]), c[3], {c.begin() + 4, c.end()}};
      porChave_[r.chave] = r;
      porNumero_[c[1]] = r.chave;
    }
  }
}

void Autorizacoes::Gravar() const {
  if (arquivo_.empty()) return;
  // porNumero_ is inverted so that each key finds its number; a key without a number gets an empty
  // field.
  std::map<std::string, std::string> numeros;
  for (const auto& [numero, chave] : porNumero_) numeros[chave] = numero;
  // Writing to a .tmp file and renaming it over the record leaves the old file intact if the
  // writing fails.
  const std::string temporario = arquivo_ + ".tmp";
  {
    std::ofstream out(temporario, std::ios::binary | std::ios::trunc);
    out << "sequencia\t" << sequencia_ << "\n";
    for (const auto& [chave, r] : porChave_) {
      out << chave << '\t' << numeros[chave] << '\t' << r.cStat << '\t' << r.protNFe;
      for (const std::string& e : r.eventos) out << '\t' << e;
      out << '\n';
    }
    for (const Inutilizacao& i : inutilizacoes_)
      out << "inutilizacao\t" << i.faixa << '\t' << i.inicio << '\t' << i.fim << '\t' << i.retInutNFe << '\n';
    // The stream is checked inside the block, before it closes; the throw comes before the rename,
    // so the old file stays.
    if (!out) throw std::runtime_error("não foi possível gravar " + temporario);
  }
  std::filesystem::rename(temporario, arquivo_);
}

} // namespace pravex::sim
