/*
 * Fills an OpenSSL X509_STORE with the ICP-Brasil roots built into the program and then, when one
 * is named, a CA bundle file. The roots go in first, so they stay in the store even when the
 * bundle fails to load.
 */
#include "engine/ssl/ServerTrust.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509_vfy.h>

#include <memory>

namespace pravex {

extern const char* const kIcpBrasilRootsPem; // generated from data/icp-brasil/*.pem

const std::string& IcpBrasilRootsPem() {
  static const std::string pem = kIcpBrasilRootsPem;
  return pem;
}

int AddIcpBrasilRoots(X509_STORE* store) {
  const std::string& pem = IcpBrasilRootsPem();
  std::unique_ptr<BIO, decltype(&BIO_free)> in(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
  int added = 0;
  while (X509* cert = PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr)) {
    if (X509_STORE_add_cert(store, cert) == 1) ++added;
    // X509_STORE_add_cert takes its own reference, so the loop's copy is freed whether or not it
    // was added.
    X509_free(cert);
  }
  ERR_clear_error(); // the end of the text reads as a "no start line" error
  return added;
}

bool TrustServerAuthorities(X509_STORE* store, const std::string& caBundle, std::string& error) {
  AddIcpBrasilRoots(store);
  if (caBundle.empty() || X509_STORE_load_file(store, caBundle.c_str()) == 1) return true;
  const unsigned long e = ERR_get_error();
  char buf[256] = "";
  if (e) ERR_error_string_n(e, buf, sizeof buf);
  ERR_clear_error();
  error = buf;
  return false;
}

} // namespace pravex
