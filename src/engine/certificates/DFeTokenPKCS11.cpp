/*
 * Loads PKCS#11 modules into a process-wide map keyed by path, lists the certificates on the
 * tokens present, and hands out a certificate with its private key found by serial or by URI. The
 * constructor finds or creates the Modulo under gModulosMutex and keeps only a raw pointer to it.
 * Each lookup locks that module's own mutex, reads the slots once through AtualizarSlots, collects
 * the certificates with Certificados, picks a match and passes it to Carregar. Carregar logs in
 * through Entrar with the caller's PinFn, and a refused login is turned into EPINRecusado from the
 * CKR reason in the OpenSSL error queue.
 */
#include "engine/certificates/DFeTokenPKCS11.h"

#include "engine/certificates/DFeCertStore.h"
#include "engine/certificates/UriPKCS11.h"
#include "engine/ssl/DFeOpenSSL.h"

#include <libp11.h>
#include <openssl/err.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

namespace pravex {

// The slots field stays null until AtualizarSlots fills it, and a null value is what tells a later
// call to enumerate again; ctx is set once by the constructor.
struct DFeTokenPKCS11::Modulo {
  std::string caminho;
  PKCS11_CTX* ctx = nullptr;
  PKCS11_SLOT* slots = nullptr;
  unsigned int nslots = 0;
  // libp11 objects of one module are walked and logged in from one thread at a time.
  std::mutex mutex;
};

namespace {

// Loaded modules by path. Never unloaded: a module's keys back EVP_PKEYs the engine may still hold,
// and unloading would log the tokens out.
std::mutex gModulosMutex;
// Heap-allocated and never deleted, so the map outlives static destruction. The key is the path
// string exactly as passed to the constructor.
std::map<std::string, std::unique_ptr<DFeTokenPKCS11::Modulo>>& Modulos() {
  static auto* modulos = new std::map<std::string, std::unique_ptr<DFeTokenPKCS11::Modulo>>;
  return *modulos;
}

// PKCS#11 return values of a failed login (the reason of libp11's CKR error).
constexpr unsigned long kCkrPinIncorrect = 0xA0, kCkrPinInvalid = 0xA1, kCkrPinLenRange = 0xA2, kCkrPinLocked = 0xA4;

// Drains the whole OpenSSL error queue and keeps the reason of the last entry that came from
// libp11's CKR library; returns 0 when there is none.
unsigned long UltimoErroCKR() {
  unsigned long codigo = 0, e;
  while ((e = ERR_get_error()) != 0)
    if (ERR_GET_LIB(e) == ERR_get_CKR_code()) codigo = ERR_GET_REASON(e);
  return codigo;
}

// Drains the queue too, but returns only the text of its last entry; it is empty when the queue
// was empty.
std::string UltimoErroOpenSSL() {
  std::string texto;
  unsigned long e;
  while ((e = ERR_get_error()) != 0) {
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    texto = buf;
  }
  return texto;
}

// Any other code keeps its hex value in the message: a reason of 0x5 gives kFalhaPin +
// "0x00000005", and no CKR entry at all gives "0x00000000".
[[noreturn]] void FalhaLogin(unsigned long ckr) {
  if (ckr == kCkrPinIncorrect || ckr == kCkrPinInvalid || ckr == kCkrPinLenRange) throw EPINRecusado(kPinErrado);
  if (ckr == kCkrPinLocked) throw EPINRecusado(kPinBloqueado);
  char codigo[16];
  std::snprintf(codigo, sizeof codigo, "0x%08lX", ckr);
  throw EPINRecusado(std::string(kFalhaPin) + codigo);
}

// The slots are read once per process: libp11 0.4.12 crashes refreshing a slot list whose certificates
// were read, and the keys handed out point into it. A token plugged in later needs a new start.
void AtualizarSlots(DFeTokenPKCS11::Modulo& m) {
  // Keeps the once-per-process rule from the comment above.
  if (m.slots != nullptr) return;
  if (PKCS11_enumerate_slots(m.ctx, &m.slots, &m.nslots) != 0) {
    // Reset so that a later call tries the enumeration again instead of taking the failed list as
    // read.
    m.slots = nullptr;
    throw EDFeException("Falha ao listar os leitores do módulo PKCS#11 " + m.caminho + ": " + UltimoErroOpenSSL());
  }
}

// Both pointers point into libp11's slot and certificate arrays, which stay valid because the
// module is never unloaded and the slots are never enumerated again.
struct CertificadoNoToken {
  PKCS11_SLOT* slot;
  PKCS11_CERT* cert;
  DadosCertificado dados;
};

// Every certificate of the present tokens; certificates are public objects, read without the PIN.
std::vector<CertificadoNoToken> Certificados(DFeTokenPKCS11::Modulo& m) {
  std::vector<CertificadoNoToken> todos;
  for (unsigned int i = 0; i < m.nslots; ++i) {
    PKCS11_SLOT* slot = &m.slots[i];
    // Empty readers and uninitialized tokens are skipped.
    if (slot->token == nullptr || !slot->token->initialized) continue;
    PKCS11_CERT* certs = nullptr;
    unsigned int ncerts = 0;
    if (PKCS11_enumerate_certs(slot->token, &certs, &ncerts) != 0) {
      ERR_clear_error();
      continue; // a token that cannot be read now is left out of the list
    }
    for (unsigned int c = 0; c < ncerts; ++c) {
      if (certs[c].x509 == nullptr) continue;
      DadosCertificado d = openssl::LerDadosCertificado(certs[c].x509, TipoCertificado::tpcA3);
      d.Token = slot->token->label ? slot->token->label : "";
      // The URI carries the token label, the serial, the certificate label and the raw id bytes,
      // all of which Confere compares, so a listed URI passed to CarregarPorURI finds the same
      // certificate.
      d.URIPKCS11 = UriPKCS11::Escrever(d.Token, slot->token->serialnr ? slot->token->serialnr : "",
                                        certs[c].label ? certs[c].label : "",
                                        std::string(reinterpret_cast<const char*>(certs[c].id), certs[c].id_len));
      todos.push_back({slot, &certs[c], std::move(d)});
    }
  }
  return todos;
}

// An attribute the URI leaves out matches anything, and a null C string from libp11 compares as
// "".
bool Confere(const std::optional<std::string>& pedido, const char* valor) {
  return !pedido || *pedido == (valor ? valor : "");
}

// Every attribute the URI gives must match; type is not compared here, because CarregarPorURI
// checks it before the search.
bool Confere(const UriPKCS11& u, const CertificadoNoToken& c) {
  const PKCS11_TOKEN* t = c.slot->token;
  return Confere(u.token, t->label) && Confere(u.serial, t->serialnr) && Confere(u.manufacturer, t->manufacturer) &&
         Confere(u.model, t->model) && Confere(u.object, c.cert->label) &&
         (!u.id || *u.id == std::string(reinterpret_cast<const char*>(c.cert->id), c.cert->id_len));
}

// Returns early when the token needs no login or is already logged in, which is why the PIN is
// asked only once per token; a locked token throws before the PinFn is called.
void Entrar(PKCS11_SLOT* slot, const DadosCertificado& dados, const DFeTokenPKCS11::PinFn& pin) {
  if (!slot->token->loginRequired) return;
  int logado = 0;
  if (PKCS11_is_logged_in(slot, 0, &logado) == 0 && logado) return;
  // Clears what the logged-in check left behind, so that UltimoErroCKR afterwards reads only the
  // login's own errors.
  ERR_clear_error();
  // A blocked token is not offered the PIN again.
  if (slot->token->userPinLocked) throw EPINRecusado(kPinBloqueado);
  std::optional<std::string> valor = pin ? pin(dados) : std::nullopt;
  if (!valor) throw EDFeException("PIN do Certificado não informado");
  const int rc = PKCS11_login(slot, 0, valor->c_str());
  // The PIN is wiped before the result is checked, so it is cleared on failure too.
  OPENSSL_cleanse(valor->data(), valor->size());
  if (rc != 0) FalhaLogin(UltimoErroCKR());
}

std::unique_ptr<DFeSSL::Loaded> Carregar(const CertificadoNoToken& c, const DFeTokenPKCS11::PinFn& pin,
                                         DadosCertificado* dados) {
  Entrar(c.slot, c.dados, pin);
  // Filled after a successful login and before the key lookup, so a caller sees the data even when
  // the key is not found.
  if (dados) *dados = c.dados;
  PKCS11_KEY* chave = PKCS11_find_key(c.cert);
  if (chave == nullptr) {
    // The key list is read once per token by libp11; before the login it held no private key.
    PKCS11_KEY* chaves = nullptr;
    unsigned int n = 0;
    // The return value is ignored: the second PKCS11_find_key alone decides whether a key was
    // found.
    PKCS11_enumerate_keys(c.slot->token, &chaves, &n);
    chave = PKCS11_find_key(c.cert);
  }
  if (chave == nullptr)
    throw EDFeException("Chave privada do Certificado Série: \"" + c.dados.NumeroSerie + "\" não encontrada no token " +
                        c.dados.Token);
  auto novo = std::make_unique<DFeSSL::Loaded>();
  novo->tipo = TipoCertificado::tpcA3;
  novo->key = PKCS11_get_private_key(chave);
  if (novo->key == nullptr)
    throw EDFeException("Falha ao acessar a chave privada no token " + c.dados.Token + ": " + UltimoErroOpenSSL());
  // Loaded takes its own reference on the X509, leaving libp11's copy in the certificate array in
  // place.
  X509_up_ref(c.cert->x509);
  novo->cert = c.cert->x509;
  return novo;
}

} // namespace

// Modulos()[modulo] inserts an empty entry first; each failure path erases it again, so a later
// constructor call with that path retries the load.
DFeTokenPKCS11::DFeTokenPKCS11(const std::string& modulo) {
  std::lock_guard lock(gModulosMutex);
  auto& m = Modulos()[modulo];
  if (!m) {
    std::error_code ec;
    // The error_code overload keeps a filesystem error from throwing; it counts as a module that
    // was not found.
    if (modulo.empty() || !std::filesystem::is_regular_file(modulo, ec)) {
      Modulos().erase(modulo);
      throw EDFeException("Módulo PKCS#11 não encontrado: " + modulo);
    }
    auto novo = std::make_unique<Modulo>();
    novo->caminho = modulo;
    novo->ctx = PKCS11_CTX_new();
    if (novo->ctx == nullptr || PKCS11_CTX_load(novo->ctx, modulo.c_str()) != 0) {
      // The error text is read before PKCS11_CTX_free, which could add entries of its own to the
      // queue.
      const std::string erro = UltimoErroOpenSSL();
      if (novo->ctx) PKCS11_CTX_free(novo->ctx);
      Modulos().erase(modulo);
      throw EDFeException("Falha ao carregar o módulo PKCS#11 " + modulo + (erro.empty() ? "" : ": " + erro));
    }
    m = std::move(novo);
  }
  // The pointer stays valid because a successfully loaded entry is never removed from the map.
  modulo_ = m.get();
}

std::vector<DadosCertificado> DFeTokenPKCS11::Listar() const {
  std::lock_guard lock(modulo_->mutex);
  AtualizarSlots(*modulo_);
  std::vector<DadosCertificado> lista;
  for (auto& c : Certificados(*modulo_)) lista.push_back(std::move(c.dados));
  return lista;
}

std::unique_ptr<DFeSSL::Loaded> DFeTokenPKCS11::CarregarPorSerie(std::string_view numeroSerie, const PinFn& pin,
                                                                 DadosCertificado* dados) const {
  // Normalised before the lock, so " 1a 2b" is compared as "1A2B". Unlike CarregarPorURI, a serial
  // that matches no certificate returns nullptr instead of throwing.
  const std::string serie = DFeCertStore::NormalizarNumeroSerie(numeroSerie);
  std::lock_guard lock(modulo_->mutex);
  AtualizarSlots(*modulo_);
  for (const auto& c : Certificados(*modulo_))
    if (c.dados.NumeroSerie == serie) return Carregar(c, pin, dados);
  return nullptr;
}

std::unique_ptr<DFeSSL::Loaded> DFeTokenPKCS11::CarregarPorURI(std::string_view uri, const PinFn& pin,
                                                               DadosCertificado* dados) const {
  const UriPKCS11 u = UriPKCS11::Ler(uri);
  // A URI naming the private key is accepted as naming its certificate; any other explicit type,
  // such as "data", fails with the not-found message.
  if (u.type && *u.type != "cert" && *u.type != "private")
    throw EDFeException("Certificado URI: \"" + std::string(uri) + "\", não encontrado!");
  std::lock_guard lock(modulo_->mutex);
  AtualizarSlots(*modulo_);
  for (const auto& c : Certificados(*modulo_))
    if (Confere(u, c)) return Carregar(c, pin, dados);
  throw EDFeException("Certificado URI: \"" + std::string(uri) + "\", não encontrado!");
}

} // namespace pravex
