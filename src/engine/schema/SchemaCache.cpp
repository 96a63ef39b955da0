/*
 * Keeps one compiled libxml2 schema per file for the whole process, keyed by the absolute,
 * normalized path and guarded by a single mutex. ObterSchema looks the key up, checks that the
 * file exists and compiles it only on a miss. Callers share the result through shared_ptr.
 * SchemasCompilados reports how many were compiled.
 */
#include "engine/schema/SchemaCache.h"

#include "engine/core/EDFeException.h"

#include <filesystem>
#include <map>
#include <mutex>

namespace pravex::schema {
namespace {

struct Cache {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const SchemaCompilado>> porArquivo;
  std::size_t compilados = 0;
};

Cache& cache() {
  // A function-local static is built on first use, and the language makes that start thread-safe.
  static Cache c;
  return c;
}

std::shared_ptr<const SchemaCompilado> Compilar(const std::string& arquivo) {
  // The deleter frees the parser context on every exit, including both throws.
  std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> ctxt(
      xmlSchemaNewParserCtxt(arquivo.c_str()), xmlSchemaFreeParserCtxt);
  if (!ctxt) throw EDFeException("Erro: Não foi possivel criar um contexto para o Schema");
  // Parser diagnostics are not printed; the caller gets the fixed message.
  xmlStructuredErrorFunc ignorar = [](void*, auto*) {};
  xmlSchemaSetParserStructuredErrors(ctxt.get(), ignorar, nullptr);
  xmlSchema* schema = xmlSchemaParse(ctxt.get());
  if (!schema) throw EDFeException("Erro: Schema inválido");
  return std::make_shared<const SchemaCompilado>(schema);
}

} // namespace

std::shared_ptr<const SchemaCompilado> ObterSchema(const std::string& arquivo) {
  if (arquivo.empty()) throw EDFeException("Arquivo de Schema não especificado");
  namespace fs = std::filesystem;
  // Relative names are resolved against the current directory, and "a/../x.xsd" and "x.xsd" share
  // one entry.
  const std::string chave = fs::absolute(arquivo).lexically_normal().string();

  Cache& c = cache();
  // Compiling under the lock keeps two threads from parsing the same file; it happens once per file.
  std::lock_guard lock(c.mutex);
  if (auto it = c.porArquivo.find(chave); it != c.porArquivo.end()) return it->second;
  std::error_code erro;
  if (!fs::is_regular_file(chave, erro)) throw EDFeException("Arquivo \r\n" + arquivo + "\r\nNão encontrado");
  // If compiling throws, nothing is stored and the count is unchanged.
  auto compilado = Compilar(chave);
  ++c.compilados;
  c.porArquivo.emplace(chave, compilado);
  return compilado;
}

std::size_t SchemasCompilados() {
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  return c.compilados;
}

} // namespace pravex::schema
