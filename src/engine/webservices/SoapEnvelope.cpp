/*
 * Builds the SOAP request text by concatenation and takes the result out of a response. The
 * response is parsed as untrusted XML and searched depth-first for the listed names. Each element
 * child of the match is serialized on its own, with its inherited namespaces, and the pieces are
 * joined. When the match has no element children, its text is returned instead.
 */
#include "engine/webservices/SoapEnvelope.h"

#include "engine/webservices/IniText.h"
#include "engine/xml/SafeXml.h"

#include <libxml/xmlsave.h>

namespace pravex::webservices {
namespace {

std::string_view nomeLocal(const xmlNode* n) {
  std::string_view nome = reinterpret_cast<const char*>(n->name);
  // An undeclared prefix stays in the name.
  if (const auto p = nome.find(':'); p != std::string_view::npos) nome.remove_prefix(p + 1);
  return nome;
}

// The search is depth-first pre-order: an element is checked before its children, and its later
// siblings only after its whole subtree. It returns the first match in document order.
xmlNode* procurar(xmlNode* n, std::string_view nome) {
  for (; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    if (EqualsNoCase(nomeLocal(n), nome)) return n;
    if (xmlNode* achado = procurar(n->children, nome)) return achado;
  }
  return nullptr;
}

// An element child serialized on its own, with the namespaces it inherits declared on it.
std::string serializarSozinho(xmlNode* n) {
  xml::DocPtr doc(xmlNewDoc(BAD_CAST "1.0"));
  // The deep copy (1) goes into a fresh document, leaving the parsed tree untouched.
  // xmlReconciliateNs then declares on the copy the namespaces it used from its ancestors, so the
  // serialized text stands alone.
  xmlNode* copia = xmlDocCopyNode(n, doc.get(), 1);
  if (!copia) return {};
  xmlDocSetRootElement(doc.get(), copia);
  xmlReconciliateNs(doc.get(), copia);
  return xml::serialize(doc.get(), copia);
}

} // namespace

std::string MontarEnvelope(const PartesEnvelope& p) {
  const std::string& s = p.SoapVersion;
  // All parts are inserted verbatim without escaping. Servico becomes the default namespace of
  // both the header element and the body element.
  std::string env = "<" + s + ":Envelope " + p.SoapEnvelopeAtributtes + ">";
  if (!p.HeaderElement.empty())
    env += "<" + s + ":Header><" + p.HeaderElement + " xmlns=\"" + p.Servico + "\">" + p.CabMsg + "</" +
           p.HeaderElement + "></" + s + ":Header>";
  env += "<" + s + ":Body><" + p.BodyElement + " xmlns=\"" + p.Servico + "\">" + p.DadosMsg + "</" + p.BodyElement +
         "></" + s + ":Body></" + s + ":Envelope>";
  return env;
}

std::string ExtrairResultado(std::string_view resposta, const std::vector<std::string_view>& elementos) {
  std::string erro;
  xml::DocPtr doc = xml::tryParseUntrusted(resposta, erro);
  if (!doc) return {};
  // The order of `elementos` decides which match is used, not the document order. A later name is
  // tried only when no earlier name is found anywhere.
  for (std::string_view nome : elementos) {
    xmlNode* r = procurar(xmlDocGetRootElement(doc.get()), nome);
    if (!r) continue;
    std::string conteudo;
    bool temElemento = false;
    for (xmlNode* c = r->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE) {
        conteudo += serializarSozinho(c);
        temElemento = true;
      }
    // Some authorities send the answer document as escaped text.
    if (!temElemento) conteudo = xml::content(r);
    return conteudo;
  }
  return {};
}

} // namespace pravex::webservices
