#pragma once
// The SOAP 1.2 envelope around a service message, and the result element out of a response.
#include <string>
#include <string_view>
#include <vector>

namespace pravex::webservices {

struct PartesEnvelope {
  std::string SoapVersion;             // prefix of the envelope elements, "soap12"
  std::string SoapEnvelopeAtributtes;  // the prefix declarations
  std::string HeaderElement;           // empty: no Header
  std::string CabMsg;                  // children of the header element
  std::string BodyElement;             // "nfeDadosMsg"
  std::string Servico;                 // namespace of the header and body elements
  std::string DadosMsg;                // inserted as it is
};

std::string MontarEnvelope(const PartesEnvelope& p);

// Content of the first of `elementos` (compared without regard to case, any prefix) found in
// `resposta`; empty when the response is not XML or holds none of them.
std::string ExtrairResultado(std::string_view resposta, const std::vector<std::string_view>& elementos);

} // namespace pravex::webservices
