/*
 * Canonicalizes one element of a parsed document without copying it out. libxml2's C14N runs over
 * the whole document with a visibility callback that admits only the nodes under `elemento` and
 * outside `excluido`. Because the element stays in place, it keeps the namespaces in scope from
 * its ancestors. The method is picked from a table of URIs, and the result is read back from an
 * in-memory output buffer.
 */
#include "engine/signature/Canonicalizacao.h"

#include "engine/core/EDFeException.h"

#include <libxml/c14n.h>
#include <libxml/xmlIO.h>

#include <memory>

namespace pravex::assinatura {
namespace {

struct Metodo {
  const char* uri;
  int modo;
  bool comentarios;
};

// Each entry maps a method URI to libxml2's mode and the with-comments flag. Lookup is an exact
// string comparison, so a URI that differs by any character is refused.
constexpr Metodo kMetodos[] = {
    {kC14N10, XML_C14N_1_0, false},
    {"http://www.w3.org/TR/2001/REC-xml-c14n-20010315#WithComments", XML_C14N_1_0, true},
    {"http://www.w3.org/2006/12/xml-c14n11", XML_C14N_1_1, false},
    {"http://www.w3.org/2006/12/xml-c14n11#WithComments", XML_C14N_1_1, true},
    {"http://www.w3.org/2001/10/xml-exc-c14n#", XML_C14N_EXCLUSIVE_1_0, false},
    {"http://www.w3.org/2001/10/xml-exc-c14n#WithComments", XML_C14N_EXCLUSIVE_1_0, true},
};

struct Subarvore {
  xmlNode* raiz;
  xmlNode* excluido;
};

// Visible: the nodes of the subtree of `raiz` (with their attributes and namespace nodes) outside `excluido`.
// A namespace node comes as an xmlNs whose `type` shares the offset of xmlNode's; its element is `parent`.
int Visivel(void* dados, xmlNode* node, xmlNode* parent) {
  const auto* s = static_cast<const Subarvore*>(dados);
  // For an attribute or namespace node the walk starts at its owning element. `excluido` is tested
  // before `raiz` at each step, so the excluded subtree stays hidden even though it lies under the
  // root.
  const xmlNode* n = (node == nullptr || node->type == XML_NAMESPACE_DECL) ? parent : node;
  for (; n; n = n->parent) {
    if (n == s->excluido) return 0;
    if (n == s->raiz) return 1;
  }
  return 0;
}

} // namespace

std::string Canonicalizar(xmlDoc* doc, xmlNode* elemento, xmlNode* excluido, const std::string& algoritmo) {
  const Metodo* metodo = nullptr;
  for (const auto& m : kMetodos)
    if (algoritmo == m.uri) metodo = &m;
  if (!metodo) throw EDFeException("Método de canonicalização não suportado: " + algoritmo);

  std::unique_ptr<xmlOutputBuffer, decltype(&xmlOutputBufferClose)> out(xmlAllocOutputBuffer(nullptr),
                                                                        xmlOutputBufferClose);
  Subarvore subarvore{elemento, excluido};
  // A null output buffer and a negative C14N result both end in the same generic exception.
  if (!out || xmlC14NExecute(doc, Visivel, &subarvore, metodo->modo, nullptr, metodo->comentarios ? 1 : 0, out.get()) < 0)
    throw EDFeException("Falha na canonicalização do XML");
  return std::string(reinterpret_cast<const char*>(xmlOutputBufferGetContent(out.get())), xmlOutputBufferGetSize(out.get()));
}

} // namespace pravex::assinatura
