#pragma once
// A private SoftHSM2 token for the tests: its own SOFTHSM2_CONF in a temporary folder, holding the test
// company's key (not extractable) and certificate, plus a second token whose user PIN is blocked.
//
// A PKCS#11 module reads its configuration once per process and the engine keeps it loaded, so there is
// one such folder per test process, made on first use; SOFTHSM2_CONF is set for this process and the
// programs it starts.
#include <filesystem>
#include <string>

namespace pravex {
class DFeSSL;
}

namespace pravex::teste {

class SoftHsmToken {
public:
  static const SoftHsmToken& Compartilhado();

  static std::string Modulo() { return "/usr/lib/softhsm/libsofthsm2.so"; }
  static std::string Pin() { return "1234"; }
  // The company's certificate (serial as the engine writes it) and its URI on the token.
  static std::string Serie() { return "1001"; }
  static std::string Uri() { return "pkcs11:token=Empresa%20A3;object=empresa"; }
  // The certificate of the token whose PIN the security officer blocked.
  static std::string UriBloqueado() { return "pkcs11:token=Bloqueado%20A3;object=filial"; }

  const std::filesystem::path& Pasta() const { return pasta_; }

  // `ssl` on the Linux back-ends with the company's certificate of the token (by its URI) and, when
  // `comPin`, its PIN as the stored one.
  static void Configurar(DFeSSL& ssl, bool comPin = true);

  SoftHsmToken(const SoftHsmToken&) = delete;
  SoftHsmToken& operator=(const SoftHsmToken&) = delete;
  ~SoftHsmToken();

private:
  SoftHsmToken();
  std::filesystem::path pasta_;
};

} // namespace pravex::teste
