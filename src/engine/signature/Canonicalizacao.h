#pragma once
// Canonical XML of one element of a parsed document, in place: the element keeps the namespaces it
// inherits, as the signature standards require for a same-document reference.
#include <libxml/tree.h>

#include <string>

namespace pravex::assinatura {

inline constexpr const char* kC14N10 = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";

// The canonical form of `elemento` and its subtree, leaving out the subtree of `excluido` (the
// enveloped signature; may be null). `algoritmo` is the URI of the method: C14N 1.0 (with or without
// comments), C14N 1.1 or exclusive C14N; any other fails with a message naming it.
std::string Canonicalizar(xmlDoc* doc, xmlNode* elemento, xmlNode* excluido, const std::string& algoritmo = kC14N10);

} // namespace pravex::assinatura
