#pragma once
// XSD validation of a message or document against an official schema file.
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pravex::schema {

class SchemaCompilado;

// Validates the whole document `xml` against `arquivoSchema`. Returns false with the library's
// messages (one per line, CR LF between them) in `msgErro`, or "Erro indefinido, ao validar o
// Documento com o Schema" when the library gives none. Raises EDFeException for the schema's own
// faults (see ObterSchema), for the validation context, and when `xml` is not well formed.
bool Validar(std::string_view xml, const std::string& arquivoSchema, std::string& msgErro);

// Validates the element `no` and its subtree as the document's root would be validated.
bool ValidarElemento(xmlNode* no, const std::string& arquivoSchema, std::string& msgErro);

// The first `NFe` element of a document in document order (the root itself, or the one inside an
// `nfeProc`), in the NF-e namespace or in none; null when there is none.
xmlNode* LocalizarNFe(xmlDoc* doc);

// The element is an `NFe` in the NF-e namespace or in none (`uri` null).
bool ElementoNFe(std::string_view nomeLocal, const char* uri);

// A validation context over `schema` whose messages are gathered, trimmed, into `mensagens`.
using ContextoValidacao = std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)>;
ContextoValidacao NovoContexto(const SchemaCompilado& schema, std::vector<std::string>& mensagens);

// True for the library's code 0; else false with `mensagens` joined by CR LF (or the fixed
// "Erro indefinido" text when the library gave none) in `msgErro`.
bool Resultado(int codigo, const std::vector<std::string>& mensagens, std::string& msgErro);

// Prefix of the failure to parse a document before signing or validating.
inline constexpr const char* kFalhaInterpretarXML = "Erro: Falha ao interpretar o XML \"xmlParseDoc\" ";

} // namespace pravex::schema
