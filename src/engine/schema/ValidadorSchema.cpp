/*
 * Wraps libxml2 XSD validation. NovoContexto builds a validation context over a compiled schema,
 * and its error callback appends each trimmed message to a vector owned by the caller. Validar
 * runs a whole parsed document through such a context, and ValidarElemento runs one subtree. Both
 * pass the library's code and the gathered messages to Resultado, which joins them into a single
 * CR LF text. ElementoNFe and LocalizarNFe find the first NFe element in document order for
 * callers that validate only the note.
 */
#include "engine/schema/ValidadorSchema.h"

#include "engine/core/EDFeException.h"
#include "engine/schema/SchemaCache.h"
#include "engine/xml/SafeXml.h"

#include <memory>
#include <vector>

namespace pravex::schema {
namespace {

constexpr std::string_view kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";

bool NoNFe(const xmlNode* no) {
  return no && no->type == XML_ELEMENT_NODE &&
         ElementoNFe(reinterpret_cast<const char*>(no->name),
                     no->ns ? reinterpret_cast<const char*>(no->ns->href) : nullptr);
}

} // namespace

ContextoValidacao NovoContexto(const SchemaCompilado& schema, std::vector<std::string>& mensagens) {
  ContextoValidacao ctxt(xmlSchemaNewValidCtxt(schema.get()), xmlSchemaFreeValidCtxt);
  if (!ctxt) throw EDFeException("Error: não foi possivel criar um contexto de validação para o Schema");
  // The lambda captures nothing, so it converts to the plain function pointer the library takes.
  // `destino` is the vector registered below, which must outlive the context.
  xmlStructuredErrorFunc coletar = [](void* destino, auto* erro) {
    if (!erro || !erro->message) return;
    std::string msg = erro->message;
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == '\r' || msg.back() == ' ')) msg.pop_back();
    static_cast<std::vector<std::string>*>(destino)->push_back(std::move(msg));
  };
  xmlSchemaSetValidStructuredErrors(ctxt.get(), coletar, &mensagens);
  return ctxt;
}

bool Resultado(int codigo, const std::vector<std::string>& mensagens, std::string& msgErro) {
  msgErro.clear();
  if (codigo == 0) return true;
  for (const std::string& m : mensagens) {
    if (!msgErro.empty()) msgErro += "\r\n";
    msgErro += m;
  }
  if (msgErro.empty()) msgErro = "Erro indefinido, ao validar o Documento com o Schema";
  return false;
}

bool ElementoNFe(std::string_view nomeLocal, const char* uri) {
  return nomeLocal == "NFe" && (!uri || std::string_view(uri) == kNamespaceNFe);
}

bool Validar(std::string_view xml, const std::string& arquivoSchema, std::string& msgErro) {
  auto schema = ObterSchema(arquivoSchema);
  auto doc = xml::parseUntrusted(xml, kFalhaInterpretarXML);
  std::vector<std::string> mensagens;
  auto ctxt = NovoContexto(*schema, mensagens);
  return Resultado(xmlSchemaValidateDoc(ctxt.get(), doc.get()), mensagens, msgErro);
}

bool ValidarElemento(xmlNode* no, const std::string& arquivoSchema, std::string& msgErro) {
  auto schema = ObterSchema(arquivoSchema);
  std::vector<std::string> mensagens;
  auto ctxt = NovoContexto(*schema, mensagens);
  return Resultado(xmlSchemaValidateOneElement(ctxt.get(), no), mensagens, msgErro);
}

namespace {
xmlNode* PrimeiraNFe(xmlNode* no) {
  for (; no; no = no->next) {
    if (no->type != XML_ELEMENT_NODE) continue;
    if (NoNFe(no)) return no;
    // The search is depth first: an element's descendants are searched before its later siblings,
    // so the first match is the first NFe in document order.
    if (xmlNode* achada = PrimeiraNFe(no->children)) return achada;
  }
  return nullptr;
}
} // namespace

xmlNode* LocalizarNFe(xmlDoc* doc) { return PrimeiraNFe(xmlDocGetRootElement(doc)); }

} // namespace pravex::schema
