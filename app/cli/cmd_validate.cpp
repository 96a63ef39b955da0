// pravexnfe-cli validar [--schemas DIR] [--regras] FILE...: checks NF-e files (bare or with their
// protocol) against the official schema of their layout version and, with --regras, against the
// authority's business rules.
#include "CliCommand.h"
#include "NameValue.h"
#include "RulesReport.h"

#include "engine/schema/StreamingNoteValidator.h"

#include <libxml/parser.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <vector>

namespace pravex::cli {
namespace {

// Empty when valid, else the reasons. The file is read whole in one go.
std::string Validar(const std::string& arquivo, schema::StreamingNoteValidator& validador) {
  std::ifstream entrada(arquivo, std::ios::binary | std::ios::ate);
  if (!entrada) return "arquivo não encontrado ou ilegível";
  std::string texto(static_cast<std::size_t>(std::max<std::streamoff>(entrada.tellg(), 0)), '\0');
  entrada.seekg(0);
  if (!entrada.read(texto.data(), static_cast<std::streamsize>(texto.size())))
    return "arquivo não encontrado ou ilegível";
  return validador.Validate(texto);
}

// True when the note breaks none of the business rules; the report goes to `out`.
bool ReportRules(const std::string& arquivo, std::ostream& out) {
  try {
    return ReportBrokenRules(arquivo, out) == 0;
  } catch (const std::exception& e) {
    std::cerr << arquivo + ": " + e.what() + "\n";
    return false;
  }
}

// One file's result lines, written apart so that files checked side by side print in order.
struct Resultado {
  std::string linhas;
  bool valido = true;
};

Resultado ValidarArquivo(const std::string& arquivo, bool regras, schema::StreamingNoteValidator& validador) {
  std::string motivo;
  try {
    motivo = Validar(arquivo, validador);
  } catch (const std::exception& e) {
    motivo = e.what();
  }
  std::ostringstream out;
  const auto valor = [&](const std::string& nome, std::string texto) {
    std::replace_if(texto.begin(), texto.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    out << nome << '=' << texto << '\n';
  };
  valor("arquivo", arquivo);
  valor("resultado", motivo.empty() ? "válido" : "inválido");
  Resultado r{{}, motivo.empty()};
  if (regras && !ReportRules(arquivo, out)) r.valido = false;
  std::erase(motivo, '\r');
  std::istringstream linhas(motivo);
  for (std::string linha; std::getline(linhas, linha);)
    if (!linha.empty()) valor("erro", linha);
  r.linhas = out.str();
  return r;
}

int Executar(Args args) {
  const std::string pasta =
      takeOption(args, "--schemas", (std::filesystem::path(homeDir()) / "Schemas").string());
  const bool regras = takeFlag(args, "--regras");
  checkArguments(args, 1, args.size());
  // Many files are checked on every core; the results still come out in the files' order.
  xmlInitParser(); // once, before the threads share the library
  std::vector<Resultado> resultados(args.size());
  std::atomic<std::size_t> proximo{0};
  const auto trabalhar = [&] {
    schema::StreamingNoteValidator validador(pasta); // one per thread; the compiled schemas are shared
    for (std::size_t i; (i = proximo++) < args.size();) resultados[i] = ValidarArquivo(args[i], regras, validador);
  };
  std::vector<std::thread> ajudantes;
  const std::size_t nucleos = std::max(1u, std::thread::hardware_concurrency());
  for (std::size_t n = 1; n < std::min(nucleos, args.size()); ++n) ajudantes.emplace_back(trabalhar);
  trabalhar();
  for (std::thread& t : ajudantes) t.join();
  bool todosValidos = true;
  for (const Resultado& r : resultados) {
    std::cout << r.linhas;
    todosValidos = todosValidos && r.valido;
  }
  return todosValidos ? 0 : 1;
}

Register registro("validar",
                  "validar [--schemas DIR] [--regras] ARQUIVO...   (valida NF-e/nfeProc contra o schema e, com --regras, "
                  "contra as regras de validação da SEFAZ)",
                  [](const Args& args) { return Executar(args); }, {"validate"});

} // namespace
} // namespace pravex::cli
