#pragma once
// RFC 7512 URIs that name a certificate on a token: reading the attributes the engine matches on, and
// writing the URI of a listed certificate.
#include <optional>
#include <string>
#include <string_view>

namespace pravex {

struct UriPKCS11 {
  // Each attribute is matched only when the URI gives it; values are percent-decoded bytes.
  std::optional<std::string> token, serial, manufacturer, model, object, id;
  std::optional<std::string> type; // "cert", "private", ...: a URI of the key names its certificate too

  // Fails with "URI PKCS#11 inválida: " + the text when it is not a "pkcs11:" URI or a value is malformed.
  static UriPKCS11 Ler(std::string_view uri);
  // "pkcs11:token=...;serial=...;object=...;id=%.." with the reserved characters percent-encoded.
  static std::string Escrever(const std::string& token, const std::string& serial, const std::string& object,
                              const std::string& id);
};

} // namespace pravex
