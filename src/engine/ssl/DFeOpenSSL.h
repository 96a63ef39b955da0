#pragma once
// The OpenSSL crypto back-end: PKCS#12 loading, certificate data, digests and RSA signatures.
// It serves cryOpenSSL and, on Linux, cryWinCrypt.
#include "engine/ssl/DFeSSL.h"
#include "engine/ssl/DFeSSLLoaded.h"

#include <memory>
#include <string>
#include <string_view>

namespace pravex::openssl {

struct X509Free { void operator()(X509* x) const { X509_free(x); } };
using X509Ptr = std::unique_ptr<X509, X509Free>;

// Opens PKCS#12 bytes with the password: the certificate that has the private key, the key and the chain.
std::unique_ptr<DFeSSL::Loaded> CarregarPFX(std::string_view pfx, const std::string& senha);
// A public certificate from its DER form in Base64 (the X509Certificate of a signature).
X509Ptr CarregarCertificadoPublico(std::string_view der64);
// Every data field of the certificate.
DadosCertificado LerDadosCertificado(X509* cert, TipoCertificado tipo);

// Digest of `dados`; fails with the provider's message for an algorithm it lacks.
std::string Digest(std::string_view dados, SSLDgst dgst);
// RSA PKCS#1 v1.5 signature of `dados` with `dgst` (raw bytes).
std::string AssinarRSA(std::string_view dados, SSLDgst dgst, EVP_PKEY* key);
bool VerificarRSA(std::string_view dados, SSLDgst dgst, std::string_view assinatura, X509* cert);

std::string Base64(std::string_view bytes);               // one line
std::string DeBase64(std::string_view text);               // blanks and line breaks ignored; throws on bad input
std::string Hexa(std::string_view bytes);                  // upper case
std::string DeHexa(std::string_view text);                 // either case; throws on bad input

} // namespace pravex::openssl
