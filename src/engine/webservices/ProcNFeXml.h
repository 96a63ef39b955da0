#pragma once
// The authorized document file: nfeProc holding the signed NFe and the authority's protNFe, both as they are.
#include <string>
#include <string_view>

namespace pravex::webservices {

// The NFe element of a signed text, from the first "<NFe xmlns" to the end of "</NFe>"; empty when absent.
std::string RecortarNFe(std::string_view xmlAssinado);

// The declaration, then nfeProc (versao, NF-e namespace) holding the signed NFe and the protNFe text,
// with no line break added.
std::string GerarXMLProcNFe(std::string_view xmlAssinado, std::string_view xmlProtNFe, const std::string& versao);

} // namespace pravex::webservices
