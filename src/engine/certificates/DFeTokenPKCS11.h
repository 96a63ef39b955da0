#pragma once
// Certificates on tokens and smart cards (A3), through the token maker's PKCS#11 module and libp11.
//
// A module is loaded once per process and stays loaded, so a token logged in with its PIN stays logged
// in for the process: the PIN is given once per process and token. The private key never leaves the
// token: the loaded EVP_PKEY sends every signature to it, for the XML signature and the TLS handshake alike.
#include "engine/core/EDFeException.h"
#include "engine/ssl/DFeSSL.h"
#include "engine/ssl/DFeSSLLoaded.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pravex {

// What a signature on a token that was pulled out (or stopped answering) fails with, before the detail.
inline constexpr const char* kTokenInacessivel = "O token do certificado A3 foi removido ou não responde";

// The token's refusals of a PIN: wrong, blocked, and the start of any other login failure.
inline constexpr const char* kPinErrado = "O cartão não pode ser acessado porque o PIN errado foi apresentado.";
inline constexpr const char* kPinBloqueado =
    "O cartão não pode ser acessado porque o número máximo de tentativas de entrada de PIN foi atingido";
inline constexpr const char* kFalhaPin = "Falha ao Definir PIN do Certificado. Erro: ";

// The token refused the PIN (wrong, blocked or another login failure): a stored PIN must be forgotten.
class EPINRecusado : public EDFeException {
public:
  using EDFeException::EDFeException;
};

class DFeTokenPKCS11 {
public:
  // Gives the PIN for the certificate's token; nullopt when there is none to give.
  using PinFn = std::function<std::optional<std::string>(const DadosCertificado&)>;

  // Loads the module at `modulo` (or takes the one this process already loaded). Fails with
  // "Módulo PKCS#11 não encontrado: " + path, or "Falha ao carregar o módulo PKCS#11 " + path.
  explicit DFeTokenPKCS11(const std::string& modulo);

  // Every certificate of every token present, with Tipo = tpcA3, Token and URIPKCS11 filled.
  std::vector<DadosCertificado> Listar() const;
  // The certificate with this serial and its key on the token, logging in when the token needs it;
  // nullptr when no token holds that serial. `dados`, when given, receives the listing's data of it.
  std::unique_ptr<DFeSSL::Loaded> CarregarPorSerie(std::string_view numeroSerie, const PinFn& pin,
                                                   DadosCertificado* dados = nullptr) const;
  // The certificate the RFC 7512 URI names; fails with "Certificado URI: \"<uri>\", não encontrado!".
  std::unique_ptr<DFeSSL::Loaded> CarregarPorURI(std::string_view uri, const PinFn& pin,
                                                 DadosCertificado* dados = nullptr) const;

  struct Modulo;

private:
  Modulo* modulo_;
};

} // namespace pravex
