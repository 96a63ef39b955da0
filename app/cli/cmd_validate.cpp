// pravexnfe-cli validar [--schemas DIR] [--regras] FILE...: checks NF-e files (bare or with their
// protocol) against the official schema of their layout version and, with --regras, against the
// authority's business rules.
#include "CliCommand.h"
#include "NameValue.h"
#include "RulesReport.h"

#include "engine/schema/ListaSchemas.h"
#include "engine/schema/ValidadorSchema.h"
#include "engine/xml/SafeXml.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace pravex::cli {
namespace {

// Empty when valid, else the reasons.
std::string Validar(const std::string& arquivo, const std::string& pastaSchemas, schema::ListaSchemas& lista) {
  std::ifstream entrada(arquivo, std::ios::binary);
  if (!entrada) return "arquivo não encontrado ou ilegível";
  std::ostringstream texto;
  texto << entrada.rdbuf();
  auto doc = xml::parseUntrusted(texto.str(), schema::kFalhaInterpretarXML);
  xmlNode* nfe = schema::LocalizarNFe(doc.get());
  if (!nfe) return "NFe não encontrada no XML";
  double versao = 4.00;
  if (xmlNode* inf = xml::child(nfe, "infNFe"))
    if (const double v = schema::LerVersao(xml::attribute(inf, "versao")); v > 0) versao = v;
  std::string mensagem;
  if (schema::ValidarElemento(nfe, lista.Localizar(pastaSchemas, "Nfe", versao), mensagem)) return {};
  return mensagem;
}

// True when the note breaks none of the business rules.
bool ReportRules(const std::string& arquivo) {
  try {
    return ReportBrokenRules(arquivo, std::cout) == 0;
  } catch (const std::exception& e) {
    std::cerr << arquivo << ": " << e.what() << "\n";
    return false;
  }
}

int Executar(Args args) {
  const std::string pasta =
      takeOption(args, "--schemas", (std::filesystem::path(homeDir()) / "Schemas").string());
  const bool regras = takeFlag(args, "--regras");
  checkArguments(args, 1, args.size());
  schema::ListaSchemas lista;
  bool todosValidos = true;
  for (const std::string& arquivo : args) {
    std::string motivo;
    try {
      motivo = Validar(arquivo, pasta, lista);
    } catch (const std::exception& e) {
      motivo = e.what();
    }
    PrintValue("arquivo", arquivo);
    PrintValue("resultado", motivo.empty() ? "válido" : "inválido");
    todosValidos = todosValidos && motivo.empty();
    if (regras && !ReportRules(arquivo)) todosValidos = false;
    std::erase(motivo, '\r');
    std::istringstream linhas(motivo);
    for (std::string linha; std::getline(linhas, linha);)
      if (!linha.empty()) PrintValue("erro", linha);
  }
  return todosValidos ? 0 : 1;
}

Register registro("validar",
                  "validar [--schemas DIR] [--regras] ARQUIVO...   (valida NF-e/nfeProc contra o schema e, com --regras, "
                  "contra as regras de validação da SEFAZ)",
                  [](const Args& args) { return Executar(args); }, {"validate"});

} // namespace
} // namespace pravex::cli
