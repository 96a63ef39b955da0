/*
 * Lists the ".xsd" file names of one folder and picks the file that serves a schema name and
 * version. Names are kept sorted without regard to case and are listed again only when the folder
 * changes or the list is empty. The choice takes the exact name first, then the same base name
 * with the highest version not above the one asked for, then the exact name as a fallback.
 * Versions are read from the file names and compared in hundredths.
 */
#include "engine/schema/ListaSchemas.h"

#include "engine/core/EDFeException.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace pravex::schema {
namespace {

std::string Minusculas(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool TerminaCom(const std::string& s, const std::string& fim) {
  return s.size() >= fim.size() && s.compare(s.size() - fim.size(), fim.size(), fim) == 0;
}

// Base name of a schema file: the text before its last "_v".
std::string BaseDoArquivo(const std::string& nomeArquivo) {
  // The search runs on the lowercased copy so "_V" also counts; both copies have the same length,
  // so the position holds for the original.
  const auto pos = Minusculas(nomeArquivo).rfind("_v");
  return pos == std::string::npos ? std::string() : nomeArquivo.substr(0, pos);
}

// Versions are compared at their written precision (hundredths).
long Centesimos(double versao) { return std::lround(versao * 100); }

} // namespace

std::string FormatarVersao(double versao) {
  // With zero or less, the exact name becomes "nome_v.xsd".
  if (versao <= 0) return {};
  char texto[32];
  std::snprintf(texto, sizeof texto, "%.2f", versao);
  return texto;
}

double LerVersao(const std::string& texto) {
  std::string t = texto;
  // A comma is taken as the decimal point: "4,00" becomes "4.00", then 4.0.
  std::replace(t.begin(), t.end(), ',', '.');
  // Only digits and at most one point pass, so "4.00a" or "1.2.3" give 0, and such files never
  // compete in the search.
  if (t.empty() || t.find_first_not_of("0123456789.") != std::string::npos) return 0;
  if (std::count(t.begin(), t.end(), '.') > 1) return 0;
  return std::strtod(t.c_str(), nullptr);
}

double VersaoDoArquivo(const std::string& nomeArquivo) {
  const std::string minusculo = Minusculas(nomeArquivo);
  const auto inicio = minusculo.rfind("_v");
  const auto fim = minusculo.rfind(".xsd");
  if (inicio == std::string::npos || fim == std::string::npos || fim < inicio + 2) return 0;
  // For "nfe_v4.00.xsd", inicio is 3 and fim is 9, so the text read is the four characters "4.00".
  return LerVersao(nomeArquivo.substr(inicio + 2, fim - inicio - 2));
}

void ListaSchemas::Listar(const std::string& pasta) {
  namespace fs = std::filesystem;
  // Clearing first means an unreadable folder leaves the list empty, and Localizar then raises its
  // error.
  arquivos_.clear();
  pasta_ = pasta;
  std::error_code erro;
  // An error opening the folder ends the loop at once; an error while advancing keeps the names
  // read so far.
  for (fs::directory_iterator it(pasta, erro), fim; !erro && it != fim; it.increment(erro)) {
    const std::string nome = it->path().filename().string();
    if (TerminaCom(Minusculas(nome), ".xsd")) arquivos_.push_back(nome);
  }
  std::sort(arquivos_.begin(), arquivos_.end(),
            [](const std::string& a, const std::string& b) { return Minusculas(a) < Minusculas(b); });
}

std::string ListaSchemas::Localizar(const std::string& pasta, const std::string& nome, double versao) {
  // An empty list is read again on every call, so files added later are found.
  if (pasta != pasta_ || arquivos_.empty()) Listar(pasta);
  if (arquivos_.empty()) throw EDFeException("Nenhum arquivo de Schema encontrado na pasta: \r\n" + pasta);

  const std::filesystem::path base(pasta);
  const std::string exato = nome + "_v" + FormatarVersao(versao) + ".xsd";
  const std::string exatoMinusculo = Minusculas(exato);
  const std::string nomeMinusculo = Minusculas(nome);

  const std::string* melhor = nullptr;
  long versaoMelhor = 0;
  for (const std::string& arquivo : arquivos_) {
    if (Minusculas(arquivo) == exatoMinusculo) return (base / arquivo).string();
    if (Minusculas(BaseDoArquivo(arquivo)) != nomeMinusculo) continue;
    const long v = Centesimos(VersaoDoArquivo(arquivo));
    // Asking for 4.00 with Nfe_v3.10 (310) and Nfe_v4.01 (401) present rejects 401 and keeps 310;
    // an equal version keeps the earlier file in sorted order.
    if (v > 0 && v <= Centesimos(versao) && v > versaoMelhor) {
      melhor = &arquivo;
      versaoMelhor = v;
    }
  }
  return (base / (melhor ? *melhor : exato)).string();
}

} // namespace pravex::schema
