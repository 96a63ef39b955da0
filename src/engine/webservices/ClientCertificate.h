#pragma once
// The company certificate as the TLS client certificate: borrowed OpenSSL objects, never copied to disk.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace pravex::webservices {

struct ClientCertificate {
  X509* cert = nullptr;
  EVP_PKEY* key = nullptr;
  STACK_OF(X509)* chain = nullptr;  // may be null
  bool noToken = false;              // the key is on an A3 token and signs there
  explicit operator bool() const { return cert && key; }
};

// A certificate read from PKCS#12 bytes, owning its objects (the company's PFX outside DFeSSL).
class PfxCertificate {
public:
  // Throws EDFeException when the bytes or the password are wrong.
  PfxCertificate(const std::string& pfx, const std::string& senha);
  ~PfxCertificate();
  PfxCertificate(const PfxCertificate&) = delete;
  PfxCertificate& operator=(const PfxCertificate&) = delete;
  ClientCertificate Get() const { return {cert_, key_, chain_}; }

private:
  void Liberar();
  X509* cert_ = nullptr;
  EVP_PKEY* key_ = nullptr;
  STACK_OF(X509)* chain_ = nullptr;
};

} // namespace pravex::webservices
