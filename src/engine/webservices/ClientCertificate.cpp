/*
 * Parses PKCS#12 bytes with OpenSSL into a certificate, a key and a chain that the object owns
 * until it is destroyed; Get lends them out.
 */
#include "engine/webservices/ClientCertificate.h"

#include "engine/core/EDFeException.h"

#include <openssl/err.h>
#include <openssl/pkcs12.h>

namespace pravex::webservices {

PfxCertificate::PfxCertificate(const std::string& pfx, const std::string& senha) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(pfx.data());
  PKCS12* p12 = d2i_PKCS12(nullptr, &p, static_cast<long>(pfx.size()));
  // Success needs both a certificate and a key; the chain may stay null.
  const bool ok = p12 && PKCS12_parse(p12, senha.c_str(), &key_, &cert_, &chain_) == 1 && cert_ && key_;
  PKCS12_free(p12);
  // The OpenSSL error queue is emptied, so a bad file or password leaves no error behind for later
  // calls.
  ERR_clear_error();
  if (!ok) {
    // The destructor does not run when the constructor throws, so partial results are freed here.
    Liberar();
    throw EDFeException("Erro ao ler o certificado: arquivo PFX inválido ou senha incorreta");
  }
}

PfxCertificate::~PfxCertificate() { Liberar(); }

void PfxCertificate::Liberar() {
  X509_free(cert_);
  EVP_PKEY_free(key_);
  sk_X509_pop_free(chain_, X509_free);
  // The pointers are nulled so that a second call frees nothing twice.
  cert_ = nullptr;
  key_ = nullptr;
  chain_ = nullptr;
}

} // namespace pravex::webservices
