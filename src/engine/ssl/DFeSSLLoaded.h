#pragma once
// The loaded certificate of a DFeSSL: OpenSSL objects, freed on unload.
#include "engine/ssl/DFeSSL.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace pravex {

struct DFeSSL::Loaded {
  X509* cert = nullptr;
  EVP_PKEY* key = nullptr;             // null for a public certificate loaded for a check
  STACK_OF(X509)* chain = nullptr;     // the other certificates of the PFX
  TipoCertificado tipo = TipoCertificado::tpcA1;

  Loaded() = default;
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;
  ~Loaded() {
    X509_free(cert);
    EVP_PKEY_free(key);
    sk_X509_pop_free(chain, X509_free);
  }
};

} // namespace pravex
