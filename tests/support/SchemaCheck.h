#pragma once
// XSD validation of a text against an official schema file, for the tests.
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <string>

namespace pravex::teste {

// Empty when valid, else the validator's messages.
inline std::string validarContraSchema(const std::string& xml, const std::string& arquivoXsd) {
  std::string erros;
  xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt((std::string(PRAVEX_SCHEMAS_DIR) + "/" + arquivoXsd).c_str());
  xmlSchemaPtr schema = xmlSchemaParse(pctx);
  xmlSchemaFreeParserCtxt(pctx);
  if (!schema) return "schema não carregado";
  xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(schema);
  xmlSchemaSetValidStructuredErrors(vctx, +[](void* ctx, xmlErrorPtr e) {
    if (e && e->message) *static_cast<std::string*>(ctx) += e->message;
  }, &erros);
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
  if (!doc) erros = "XML malformado";
  else if (xmlSchemaValidateDoc(vctx, doc) != 0 && erros.empty()) erros = "inválido";
  xmlFreeDoc(doc);
  xmlSchemaFreeValidCtxt(vctx);
  xmlSchemaFree(schema);
  return erros;
}

} // namespace pravex::teste
