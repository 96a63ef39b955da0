#pragma once
// Compiled XSD schemas, parsed once per process and shared by every validation.
#include <libxml/xmlschemas.h>

#include <memory>
#include <string>

namespace pravex::schema {

// A compiled schema; read-only once built, so any thread may validate with it.
class SchemaCompilado {
public:
  explicit SchemaCompilado(xmlSchema* schema) : schema_(schema) {}
  ~SchemaCompilado() { xmlSchemaFree(schema_); }
  SchemaCompilado(const SchemaCompilado&) = delete;
  SchemaCompilado& operator=(const SchemaCompilado&) = delete;
  xmlSchema* get() const { return schema_; }

private:
  xmlSchema* schema_;
};

// The compiled schema of `arquivo`, from the cache or parsed now (and kept). Raises EDFeException:
// "Arquivo de Schema não especificado" for an empty name, "Arquivo \r\n<name>\r\nNão encontrado" for
// a missing file, and the parser-context and invalid-schema messages. A schema that fails to
// compile is not kept, so a corrected file is read again on the next call.
std::shared_ptr<const SchemaCompilado> ObterSchema(const std::string& arquivo);

// How many schemas were compiled since the process started (each file counts once).
std::size_t SchemasCompilados();

} // namespace pravex::schema
