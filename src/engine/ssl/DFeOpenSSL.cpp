/*
 * Wraps OpenSSL for the engine: PKCS#12 and DER certificate loading, digests, RSA signing and
 * verifying, and Base64 and hex conversion. Digest, AssinarRSA and VerificarRSA all resolve their
 * algorithm through BuscarDigest, which fetches each EVP_MD once under a mutex and keeps it for
 * the process. Most failures become EDFeException carrying the earliest queued OpenSSL error text.
 */
#include "engine/ssl/DFeOpenSSL.h"

#include "engine/core/EDFeException.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>

#include <cctype>
#include <mutex>

namespace pravex::openssl {
namespace {

struct P12Free { void operator()(PKCS12* p) const { PKCS12_free(p); } };
struct MdFree { void operator()(EVP_MD* m) const { EVP_MD_free(m); } };
struct MdCtxFree { void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); } };

std::string erroOpenSSL() {
  // Takes the earliest queued error and discards the rest; an empty queue gives a fixed fallback
  // text, and ERR_error_string_n truncates to the 256-byte buffer.
  const unsigned long e = ERR_get_error();
  ERR_clear_error();
  if (e == 0) return "erro desconhecido";
  char buf[256];
  ERR_error_string_n(e, buf, sizeof buf);
  return buf;
}

// PFX files exported by Windows tools are often protected with RC2/3DES, which OpenSSL 3 keeps in its
// legacy provider. Loaded once, keeping the default provider available.
void CarregarProvedorLegado() {
  static std::once_flag once;
  std::call_once(once, [] {
    OSSL_PROVIDER_try_load(nullptr, "legacy", 1);
    // A failure to load the legacy provider is ignored and its error cleared, so files with other
    // ciphers still open and no stale error surfaces in a later message.
    ERR_clear_error();
  });
}

const char* NomeDigest(SSLDgst dgst) {
  switch (dgst) {
  case SSLDgst::dgstMD2: return "MD2";
  case SSLDgst::dgstMD4: return "MD4";
  case SSLDgst::dgstMD5: return "MD5";
  case SSLDgst::dgstRMD160: return "RIPEMD160";
  case SSLDgst::dgstSHA:
  // dgstSHA and dgstSHA1 both select SHA-1.
  case SSLDgst::dgstSHA1: return "SHA1";
  case SSLDgst::dgstSHA256: return "SHA256";
  case SSLDgst::dgstSHA512: return "SHA512";
  }
  // Any other value gives "?", which no provider fetches, so BuscarDigest throws naming "?".
  return "?";
}

// Fetched once per algorithm and kept for the process: fetching takes the provider's locks.
const EVP_MD* BuscarDigest(SSLDgst dgst) {
  static std::mutex mutex;
  // One slot for each enum value from 0 through dgstSHA512's, indexed by the value itself.
  static std::unique_ptr<EVP_MD, MdFree> cache[static_cast<int>(SSLDgst::dgstSHA512) + 1];
  std::lock_guard<std::mutex> lock(mutex);
  auto& md = cache[static_cast<int>(dgst)];
  // A failed fetch stays null and is retried on the next call instead of being remembered as a
  // failure.
  if (!md) md.reset(EVP_MD_fetch(nullptr, NomeDigest(dgst), nullptr));
  if (!md) {
    ERR_clear_error();
    throw EDFeException(std::string("O Provedor de Criptografia não suporta o algoritmo: ") + NomeDigest(dgst));
  }
  return md.get();
}

const unsigned char* bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

} // namespace

std::unique_ptr<DFeSSL::Loaded> CarregarPFX(std::string_view pfx, const std::string& senha) {
  CarregarProvedorLegado();
  const unsigned char* p = bytes(pfx);
  std::unique_ptr<PKCS12, P12Free> p12(d2i_PKCS12(nullptr, &p, static_cast<long>(pfx.size())));
  if (!p12) {
    ERR_clear_error();
    throw EDFeException("PFXDataToCertContextWinApi: DadosPFX informado não são válidos");
  }
  // An empty password may have been used as "no password" by the tool that made the file.
  const bool macOk = !PKCS12_mac_present(p12.get()) || PKCS12_verify_mac(p12.get(), senha.c_str(), -1) ||
                     (senha.empty() && PKCS12_verify_mac(p12.get(), nullptr, 0));
  if (!macOk) {
    ERR_clear_error();
    throw EDFeException("PFXDataToCertContextWinApi: Senha informada está errada");
  }
  auto loaded = std::make_unique<DFeSSL::Loaded>();
  // Fills the key, certificate and chain of the new Loaded; a bag lacking either the key or the
  // certificate is refused just below.
  if (!PKCS12_parse(p12.get(), senha.c_str(), &loaded->key, &loaded->cert, &loaded->chain))
    throw EDFeException("PFXDataToCertContextWinApi: Falha em PKCS12_parse: " + erroOpenSSL());
  if (!loaded->key || !loaded->cert)
    throw EDFeException("PFXDataToCertContextWinApi: Falha ao localizar o Certificado com a Chave Privada.");
  // Certificates opened from PFX bytes here are always marked A1.
  loaded->tipo = TipoCertificado::tpcA1;
  return loaded;
}

X509Ptr CarregarCertificadoPublico(std::string_view der64) {
  // DeBase64 throws on malformed text before the DER parse is tried.
  const std::string der = DeBase64(der64);
  const unsigned char* p = bytes(der);
  X509Ptr cert(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
  if (!cert) throw EDFeException("Certificado X509 inválido: " + erroOpenSSL());
  return cert;
}

std::string Digest(std::string_view dados, SSLDgst dgst) {
  const EVP_MD* md = BuscarDigest(dgst);
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // len receives the real digest size, e.g. 20 bytes for SHA1 or 32 for SHA256.
  if (!EVP_Digest(dados.data(), dados.size(), out, &len, md, nullptr))
    throw EDFeException("Falha ao calcular o Digest: " + erroOpenSSL());
  return std::string(reinterpret_cast<char*>(out), len);
}

std::string AssinarRSA(std::string_view dados, SSLDgst dgst, EVP_PKEY* key) {
  const EVP_MD* md = BuscarDigest(dgst);
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  std::size_t len = 0;
  // Two passes: the call with a null buffer only reports the maximum signature size, and the
  // second fills the buffer; with a 2048-bit key both give 256 bytes, and the resize trims should
  // the second be shorter.
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, md, nullptr, key) != 1 ||
      EVP_DigestSign(ctx.get(), nullptr, &len, bytes(dados), dados.size()) != 1)
    throw EDFeException("Falha ao assinar com a Chave Privada: " + erroOpenSSL());
  std::string sig(len, '\0');
  if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &len, bytes(dados), dados.size()) != 1)
    throw EDFeException("Falha ao assinar com a Chave Privada: " + erroOpenSSL());
  sig.resize(len);
  return sig;
}

bool VerificarRSA(std::string_view dados, SSLDgst dgst, std::string_view assinatura, X509* cert) {
  const EVP_MD* md = BuscarDigest(dgst);
  // The get0 accessor does not transfer ownership; the key stays owned by the certificate.
  EVP_PKEY* pub = X509_get0_pubkey(cert);
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  // Every failure, including a certificate without a public key, a wrong signature or a mismatched
  // algorithm, gives false instead of throwing.
  const bool ok = pub && ctx &&
                  EVP_DigestVerifyInit(ctx.get(), nullptr, md, nullptr, pub) == 1 &&
                  EVP_DigestVerify(ctx.get(), bytes(assinatura), assinatura.size(), bytes(dados), dados.size()) == 1;
  // Cleared so errors from a failed check do not show up in a later erroOpenSSL message.
  ERR_clear_error();
  return ok;
}

std::string Base64(std::string_view in) {
  // Four characters per started group of three bytes plus one for the terminating zero
  // EVP_EncodeBlock writes: 5 bytes allocate 9 characters and keep 8.
  std::string out(4 * ((in.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes(in), static_cast<int>(in.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string DeBase64(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) clean += c;
  if (clean.size() % 4 != 0) throw EDFeException("Conteúdo Base64 inválido");
  std::string out(clean.size() / 4 * 3 + 1, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes(clean), static_cast<int>(clean.size()));
  if (n < 0) throw EDFeException("Conteúdo Base64 inválido");
  std::size_t len = static_cast<std::size_t>(n);
  // EVP_DecodeBlock keeps the padding bytes as zeros.
  if (!clean.empty() && clean.back() == '=') --len;
  if (clean.size() > 1 && clean[clean.size() - 2] == '=') --len;
  out.resize(len);
  return out;
}

std::string Hexa(std::string_view in) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(in.size() * 2);
  for (unsigned char c : in) {
    // High nibble first: byte 0xAB gives "AB".
    out += digits[c >> 4];
    out += digits[c & 0xF];
  }
  return out;
}

std::string DeHexa(std::string_view text) {
  auto valor = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  // Each byte needs two digits, so an odd length is refused up front; "0a" gives byte 10, while
  // "0g" throws.
  if (text.size() % 2 != 0) throw EDFeException("Conteúdo hexadecimal inválido");
  std::string out;
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = valor(text[i]), lo = valor(text[i + 1]);
    if (hi < 0 || lo < 0) throw EDFeException("Conteúdo hexadecimal inválido");
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

} // namespace pravex::openssl
