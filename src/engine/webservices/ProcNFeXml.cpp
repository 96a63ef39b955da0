/*
 * Cuts the NFe element out of a signed text by plain string search and wraps it with the
 * authority's protNFe into an nfeProc document.
 */
#include "engine/webservices/ProcNFeXml.h"

#include "engine/core/DeclaracaoXml.h"
#include "engine/core/EDFeException.h"
#include "engine/webservices/NFeWebService.h"

namespace pravex::webservices {

std::string RecortarNFe(std::string_view xmlAssinado) {
  const auto inicio = xmlAssinado.find("<NFe xmlns");
  if (inicio == std::string_view::npos) return {};
  const auto fim = xmlAssinado.find("</NFe>", inicio);
  if (fim == std::string_view::npos) return {};
  // fim + 6 includes the six characters of "</NFe>"; the first closing tag after the start ends
  // the cut.
  return std::string(xmlAssinado.substr(inicio, fim + 6 - inicio));
}

std::string GerarXMLProcNFe(std::string_view xmlAssinado, std::string_view xmlProtNFe, const std::string& versao) {
  const std::string nfe = RecortarNFe(xmlAssinado);
  // Throws rather than produce an nfeProc without the document.
  if (nfe.empty()) throw EDFeException("NFe não encontrada no XML");
  return std::string(kDeclaracaoUTF8) + "<nfeProc versao=\"" + versao + "\" xmlns=\"" + std::string(kNameSpaceNFe) +
         "\">" + nfe + std::string(xmlProtNFe) + "</nfeProc>";
}

} // namespace pravex::webservices
