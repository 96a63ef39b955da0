#pragma once
// The enveloped XML signature (XML-DSig, Canonical XML 1.0, RSA PKCS#1 v1.5) with libxml2.
// Generic over the element names: NFe/infNFe, evento/infEvento, inutNFe/infInut.
#include "engine/ssl/SSLTypes.h"

#include <functional>
#include <string>
#include <string_view>

namespace pravex {
struct Signature;
}

namespace pravex::assinatura {

struct ParametrosAssinatura {
  std::string docElement;        // the signature goes as the last child of the first such element
  std::string infElement;        // the element signed
  std::string idAttr = "Id";
  std::string signatureId;       // optional Id of Signature
  std::string signatureValueId;  // optional Id of SignatureValue
  SSLDgst dgst = SSLDgst::dgstSHA1;
  std::string certificadoDER64;  // X509Certificate
  // RSA signature (raw bytes) of the canonical SignedInfo with the private key.
  std::function<std::string(std::string_view dados, SSLDgst dgst)> assinarRSA;
};

// Signs `xml`; the result has no line breaks and keeps the input's UTF-8 declaration (or lack of one).
// `valores`, when given, receives what the new Signature carries, as a reader of the result finds it.
std::string AssinarXml(std::string_view xml, const ParametrosAssinatura& p, Signature* valores = nullptr);

// Checks the signature of the first `infElement` (the whole document when empty): the digest of the
// signed element, then SignatureValue with the certificate carried in X509Certificate. On failure
// returns false with the reason in `mensagem`.
bool VerificarAssinaturaXml(std::string_view xml, std::string& mensagem, const std::string& infElement,
                            const std::string& idAttr = "Id");

} // namespace pravex::assinatura
