/*
 * Implements DFeSSL. Setting a non-empty certificate source clears most of the others, and any
 * change unloads the loaded certificate. CarregarCertificado turns the chosen source (PFX bytes or
 * file, a PKCS#11 token, or the per-user store) into a Loaded plus its certificate data. Signing,
 * hashing and the Cert* accessors load on demand and hand the work to the OpenSSL back-end and the
 * libxml2 signer. The password is held only XOR-scrambled with a per-assignment key and is
 * unscrambled into SenhaEmUso values that are wiped when they leave scope.
 */
#include "engine/ssl/DFeSSL.h"

#include "engine/certificates/DFeCertStore.h"
#include "engine/certificates/DFeTokenPKCS11.h"
#include "engine/core/DocumentoFiscal.h"
#include "engine/core/EDFeException.h"
#include "engine/signature/DFeXmlSignLibXml2.h"
#include "engine/ssl/DFeOpenSSL.h"
#include "engine/ssl/DFeSSLLoaded.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <openssl/crypto.h>

namespace pravex {
namespace {

// Per-assignment key from the time of day ("hhnnsszzz"), as the password is held scrambled.
std::string timeOfDayKey() {
  using namespace std::chrono;
  // At 14:05:09.007 local time the key is "140509007", nine digits.
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d%03d", tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

std::string xorWith(const std::string& text, const std::string& key) {
  std::string out = text;
  // Each byte is XORed with the key byte at i modulo the key length and with a fixed constant;
  // applying it again with the same key restores the text, which is how Senha() unscrambles.
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ key[i % key.size()] ^ 0x5A);
  return out;
}

void wipe(std::string& s) {
  // OPENSSL_cleanse overwrites the bytes before clear() drops them, so the secret does not linger
  // in the freed buffer.
  if (!s.empty()) OPENSSL_cleanse(s.data(), s.size());
  s.clear();
}

// The clear password, wiped when it goes out of scope.
struct SenhaEmUso {
  std::string valor;
  ~SenhaEmUso() { wipe(valor); }
};

std::string LerArquivoPFX(const std::string& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  if (!in) throw EDFeException("Arquivo: " + arquivo + " não encontrado");
  // Reads the whole file as raw bytes.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string DataBR(const DateTime& d) {
  char buf[16];
  // Day, month and year with two, two and four digits.
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.day, d.month, d.year);
  return buf;
}

const char* NomeXmlSign(SSLXmlSignLib lib) {
  switch (lib) {
  case SSLXmlSignLib::xsXmlSec: return "xsXmlSec";
  case SSLXmlSignLib::xsMsXml: return "xsMsXml";
  case SSLXmlSignLib::xsMsXmlCapicom: return "xsMsXmlCapicom";
  // Any other value gives "", used only inside the "not present" message.
  default: return "";
  }
}

// The XML back-end: libxml2 is the one present; xsNone refuses as the base class does.
void ExigirXmlSign(SSLXmlSignLib lib, const char* operacao) {
  switch (lib) {
  // Only xsLibXml2 passes; operacao names the caller in the xsNone message.
  case SSLXmlSignLib::xsLibXml2: return;
  case SSLXmlSignLib::xsNone: throw EDFeException(std::string("DFeSSLXmlSignClass.") + operacao + ", não implementado");
  default: throw EDFeException(std::string("Suporte a ") + NomeXmlSign(lib) + " não está presente nesta versão");
  }
}

} // namespace

DFeSSL::DFeSSL() = default;

DFeSSL::~DFeSSL() {
  // Unloading frees the key, and the scrambled password is overwritten, not merely released.
  DescarregarCertificado();
  wipe(SenhaScrambled_);
}

void DFeSSL::setArquivoPFX(const std::string& v) {
  // An unchanged value returns early, so setting the same path again keeps a loaded certificate.
  if (v == ArquivoPFX_) return;
  ArquivoPFX_ = v;
  // A non-empty path clears the serial, the PFX bytes and the PKCS#11 URI but not URLPFX; clearing
  // the path leaves the other sources as they were.
  if (!v.empty()) {
    NumeroSerie_.clear();
    wipe(DadosPFX_);
    URIPKCS11_.clear();
  }
  DescarregarCertificado();
}

void DFeSSL::setDadosPFX(const std::string& v) {
  if (v == DadosPFX_) return;
  // The old PFX bytes are overwritten before the new copy replaces them.
  wipe(DadosPFX_);
  DadosPFX_ = v;
  if (!v.empty()) {
    ArquivoPFX_.clear();
    URLPFX_.clear();
    NumeroSerie_.clear();
    URIPKCS11_.clear();
  }
  DescarregarCertificado();
}

void DFeSSL::setURLPFX(const std::string& v) {
  if (v == URLPFX_) return;
  URLPFX_ = v;
  DescarregarCertificado();
}

void DFeSSL::setNumeroSerie(const std::string& v) {
  // Normalized before comparing, so two spellings that normalize alike do not unload the
  // certificate.
  const std::string serie = DFeCertStore::NormalizarNumeroSerie(v);
  if (serie == NumeroSerie_) return;
  NumeroSerie_ = serie;
  if (!serie.empty()) {
    ArquivoPFX_.clear();
    wipe(DadosPFX_);
    URLPFX_.clear();
    URIPKCS11_.clear();
  }
  DescarregarCertificado();
}

void DFeSSL::setModuloPKCS11(const std::string& v) {
  if (v == ModuloPKCS11_) return;
  ModuloPKCS11_ = v;
  DescarregarCertificado();
}

void DFeSSL::setURIPKCS11(const std::string& v) {
  if (v == URIPKCS11_) return;
  URIPKCS11_ = v;
  if (!v.empty()) {
    ArquivoPFX_.clear();
    wipe(DadosPFX_);
    URLPFX_.clear();
    NumeroSerie_.clear();
  }
  DescarregarCertificado();
}

std::vector<pravex::DadosCertificado> DFeSSL::ListarCertificadosToken(const std::string& modulo) {
  return DFeTokenPKCS11(modulo).Listar();
}

DFeTokenPKCS11::PinFn DFeSSL::FontePIN() {
  // The lambda keeps `this` and reads PINDaSenha_ when the token calls it, so it must not outlive
  // this object; with no PedirPIN set, nullopt goes to the token.
  return [this](const pravex::DadosCertificado& dados) -> std::optional<std::string> {
    if (PINDaSenha_) return Senha();
    if (!PedirPIN) return std::nullopt;
    std::optional<std::string> pin = PedirPIN(dados);
    // The operator's cancel becomes SilentAbort, ending the load instead of going on without a
    // PIN.
    if (!pin) throw SilentAbort();
    return pin;
  };
}

std::unique_ptr<DFeSSL::Loaded> DFeSSL::CarregarDoToken() {
  const DFeTokenPKCS11 token(ModuloPKCS11_);
  // Decided before each token load: a stored password means the PIN offered is Senha.
  PINDaSenha_ = !SenhaScrambled_.empty();
  try {
    // A URI takes precedence over the serial; passing &Dados_ lets the token fill the certificate
    // data, which is why CarregarCertificado does not read it again for A3.
    if (!URIPKCS11_.empty()) return token.CarregarPorURI(URIPKCS11_, FontePIN(), &Dados_);
    return token.CarregarPorSerie(NumeroSerie_, FontePIN(), &Dados_);
  } catch (const EPINRecusado&) {
    // A PIN the token refused, or a blocked token's, is not offered again.
    if (PINDaSenha_) {
      // Only a refused Senha is forgotten; afterwards Senha() returns "" and the next load asks
      // through PedirPIN. A refused PIN typed by the operator leaves the password untouched.
      wipe(SenhaScrambled_);
      SenhaKey_.clear();
    }
    throw;
  }
}

void DFeSSL::setSenha(const std::string& v) {
  // The current clear password sits in a SenhaEmUso, so this temporary copy is wiped on every
  // return path, including the early one.
  SenhaEmUso atual{Senha()};
  if (v == atual.valor) return;
  wipe(SenhaScrambled_);
  // A fresh key on each assignment; setting "" leaves SenhaScrambled_ empty, which Senha() reads
  // as no password.
  SenhaKey_ = timeOfDayKey();
  SenhaScrambled_ = xorWith(v, SenhaKey_);
  // The password opens the PFX or token, so the certificate loaded with the old one is dropped.
  DescarregarCertificado();
}

std::string DFeSSL::Senha() const {
  return SenhaScrambled_.empty() ? std::string() : xorWith(SenhaScrambled_, SenhaKey_);
}

// --- certificate ---

void DFeSSL::ExigirCrypt() const {
  switch (SSLCryptLib) {
  case pravex::SSLCryptLib::cryOpenSSL:
  case pravex::SSLCryptLib::cryWinCrypt: return;  // the OpenSSL back-end serves both on Linux
  case pravex::SSLCryptLib::cryCapicom: throw EDFeException("Suporte a libCapicom foi desativado por compilação");
  // cryNone and any value not listed fall through to the throw below.
  case pravex::SSLCryptLib::cryNone: break;
  }
  throw EDFeException("DFeSSLCryptClass: nenhuma biblioteca de criptografia definida (SSLCryptLib = cryNone)");
}

std::string DFeSSL::PastaStore() const {
  return PastaCertificados.empty() ? DFeCertStore::PastaPadrao() : PastaCertificados;
}

void DFeSSL::CarregarCertificado() {
  // Unloading first means a failure anywhere below leaves no certificate loaded.
  DescarregarCertificado();
  ExigirCrypt();
  std::unique_ptr<Loaded> novo;
  // Sources are tried in this order: URLPFX, PFX bytes, PFX file, PKCS#11 URI, serial; the first
  // non-empty one decides, and a non-empty URLPFX always ends here with an error.
  if (!URLPFX_.empty()) {
    throw EDFeException("URLPFX: download do certificado não disponível nesta versão; use ArquivoPFX ou NumeroSerie");
  } else if (!DadosPFX_.empty() || !ArquivoPFX_.empty()) {
    SenhaEmUso senha{Senha()};
    if (!DadosPFX_.empty()) {
      novo = openssl::CarregarPFX(DadosPFX_, senha.valor);
    } else {
      std::string pfx = LerArquivoPFX(ArquivoPFX_);
      try {
        novo = openssl::CarregarPFX(pfx, senha.valor);
      } catch (...) {
        // The file's bytes are wiped whether parsing succeeds or throws.
        wipe(pfx);
        throw;
      }
      wipe(pfx);
    }
  } else if (!URIPKCS11_.empty()) {
    if (ModuloPKCS11_.empty()) throw EDFeException("Módulo PKCS#11 não especificado para o Certificado " + URIPKCS11_);
    novo = CarregarDoToken();
  } else if (!NumeroSerie_.empty()) {
    // With a module set the tokens are searched first, and the folder store is asked only when
    // they yield nothing.
    if (!ModuloPKCS11_.empty()) novo = CarregarDoToken();
    if (!novo) novo = DFeCertStore(PastaStore()).Carregar(NumeroSerie_);
  } else {
    throw EDFeException("DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !");
  }
  // A token's certificate came with the listing's data (its token and URI too).
  if (novo->tipo != TipoCertificado::tpcA3) Dados_ = openssl::LerDadosCertificado(novo->cert, novo->tipo);
  // loaded_ is a raw owning pointer taken from the unique_ptr; DescarregarCertificado deletes it.
  loaded_ = novo.release();
}

void DFeSSL::CarregarCertificadoSeNecessario() {
  if (!CertificadoLido()) CarregarCertificado();
}

void DFeSSL::DescarregarCertificado() {
  delete loaded_;
  loaded_ = nullptr;
  // Clearing Dados_ as well makes the Cert* accessors reload instead of reporting a dropped
  // certificate.
  Dados_ = {};
}

// A Loaded without a certificate counts as not loaded, so the next use loads again.
bool DFeSSL::CertificadoLido() const { return loaded_ != nullptr && loaded_->cert != nullptr; }

const DFeSSL::Loaded& DFeSSL::CertificadoCarregado() {
  CarregarCertificadoSeNecessario();
  return *loaded_;
}

const DadosCertificado& DFeSSL::DadosCertificado() {
  CarregarCertificadoSeNecessario();
  return Dados_;
}

// Each Cert* accessor loads the certificate on first use and so may throw any loading error.
std::string DFeSSL::CertCNPJ() { return DadosCertificado().CNPJ; }
std::string DFeSSL::CertRazaoSocial() { return DadosCertificado().RazaoSocial; }
std::string DFeSSL::CertNumeroSerie() { return DadosCertificado().NumeroSerie; }
DateTime DFeSSL::CertDataVenc() { return DadosCertificado().DataVenc; }
std::string DFeSSL::CertSubjectName() { return DadosCertificado().SubjectName; }
std::string DFeSSL::CertIssuerName() { return DadosCertificado().IssuerName; }
std::string DFeSSL::CertCertificadora() { return DadosCertificado().Certificadora; }
TipoCertificado DFeSSL::CertTipo() { return DadosCertificado().Tipo; }

void DFeSSL::ChecarValidadeCertificado() {
  const DateTime venc = CertDataVenc();
  // Compared with the local time now.
  if (venc < DateTime::nowLocal()) throw EDFeException("Data de Validade do Certificado já expirou: " + DataBR(venc));
}

// --- the store ---

void DFeSSL::LerCertificadosStore() {
  ExigirCrypt();
  // Replaces the list on each call: store certificates first, then those of the tokens appended.
  ListaCertificados = DFeCertStore(PastaStore()).Listar();
  if (!ModuloPKCS11_.empty())
    for (auto& d : DFeTokenPKCS11(ModuloPKCS11_).Listar()) ListaCertificados.push_back(std::move(d));
}

pravex::DadosCertificado DFeSSL::ImportarCertificadoStore(std::string_view pfx, const std::string& senha) {
  ExigirCrypt();
  return DFeCertStore(PastaStore()).Importar(pfx, senha);
}

std::string DFeSSL::SelecionarCertificado(const EscolherCertificadoFn& escolher) {
  LerCertificadosStore();
  const std::string serie =
      escolher("Selecione um Certificado", "Selecione o Certificado que deseja utilizar:", ListaCertificados);
  // Cancelling returns "" and leaves the current source and certificate as they were.
  if (serie.empty()) return {};
  setNumeroSerie(serie);
  // A load error after picking propagates, with NumeroSerie already set to the choice; the return
  // is the normalized serial.
  CarregarCertificado();
  return NumeroSerie_;
}

// --- issuer check, signature, hashes ---

void DFeSSL::ValidarCNPJCertificado(const std::string& cnpjDocumento) {
  const std::string documento = SomenteNumeros(cnpjDocumento);
  // A document or certificate number that is not 14 digits skips the check; the document is tested
  // first, so such a document loads no certificate.
  if (documento.size() != 14) return;
  const std::string certificado = SomenteNumeros(CertCNPJ());
  if (certificado.size() != 14) return;
  if (!ValidarCNPJ(documento)) throw EDFeException("Erro CNPJ Documento: CNPJ " + documento + " inválido");
  // Only the first 8 digits must match: 12345678000195 against 12345678000276 compares "12345678"
  // and passes.
  if (documento.compare(0, 8, certificado, 0, 8) != 0)
    throw EDFeException("O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
}

std::string DFeSSL::Assinar(const std::string& xml, const std::string& docElement, const std::string& infElement,
                            const std::string& idAttr, const std::string& signatureId,
                            const std::string& signatureValueId, Signature* valores) {
  if (AntesDeAssinar) {
    // The hook gets a copy; a changed copy is returned as is, skipping the back-end checks,
    // certificate loading and the validity check.
    std::string porFora = xml;
    AntesDeAssinar(porFora, docElement, infElement, idAttr);
    if (porFora != xml) return porFora;
  }
  ExigirXmlSign(SSLXmlSignLib, "Assinar");
  CarregarCertificadoSeNecessario();
  if (VerificarValidade) ChecarValidadeCertificado();
  assinatura::ParametrosAssinatura p;
  p.docElement = docElement;
  p.infElement = infElement;
  p.idAttr = idAttr;
  p.signatureId = signatureId;
  p.signatureValueId = signatureValueId;
  p.dgst = SSLDgst;
  p.certificadoDER64 = Dados_.DER64base;
  // The key is captured as a raw pointer still owned by loaded_, so the lambda must not be used
  // after an unload.
  EVP_PKEY* key = loaded_->key;
  // True for token (A3) certificates, whose signing errors are rewrapped with kTokenInacessivel
  // and the OpenSSL message.
  const bool noToken = loaded_->tipo == TipoCertificado::tpcA3;
  p.assinarRSA = [key, noToken](std::string_view dados, pravex::SSLDgst dgst) {
    try {
      return openssl::AssinarRSA(dados, dgst, key);
    } catch (const EDFeException& e) {
      if (!noToken) throw;
      throw EDFeException(std::string("Falha ao assinar: ") + kTokenInacessivel + " (" + e.what() + ")");
    }
  };
  return assinatura::AssinarXml(xml, p, valores);
}

bool DFeSSL::VerificarAssinatura(const std::string& xml, std::string& mensagem, const std::string& infElement,
                                 const std::string& idAttr) {
  // Verification uses the certificate carried in the XML, so no certificate is loaded here.
  ExigirXmlSign(SSLXmlSignLib, "VerificarAssinatura");
  ExigirCrypt();
  return assinatura::VerificarAssinaturaXml(xml, mensagem, infElement, idAttr);
}

std::string DFeSSL::CalcHash(std::string_view dados, pravex::SSLDgst dgst, SaidaHash saida, bool assinar) {
  if (dados.empty()) throw EDFeException("Stream vazio");
  ExigirCrypt();
  std::string bruto;
  if (assinar) {
    CarregarCertificadoSeNecessario();
    // With assinar the result is the RSA signature made with the private key, loaded on demand,
    // not a digest.
    bruto = openssl::AssinarRSA(dados, dgst, loaded_->key);
  } else {
    bruto = openssl::Digest(dados, dgst);
  }
  switch (saida) {
  case SaidaHash::outHexa: return openssl::Hexa(bruto);
  case SaidaHash::outBase64: return openssl::Base64(bruto);
  // outBinary returns the raw bytes, e.g. 20 for SHA1, which outHexa turns into 40 characters.
  case SaidaHash::outBinary: break;
  }
  return bruto;
}

bool DFeSSL::ValidarHash(std::string_view dados, pravex::SSLDgst dgst, std::string_view hash, bool assinatura,
                         SaidaHash saida) {
  if (dados.empty()) throw EDFeException("Stream vazio");
  ExigirCrypt();
  // The expected value is decoded first; malformed hex or Base64 throws instead of returning
  // false.
  const std::string bruto = saida == SaidaHash::outHexa     ? openssl::DeHexa(hash)
                            : saida == SaidaHash::outBase64 ? openssl::DeBase64(hash)
                                                            : std::string(hash);
  if (assinatura) {
    CarregarCertificadoSeNecessario();
    // Checked with the loaded certificate's public key.
    return openssl::VerificarRSA(dados, dgst, bruto, loaded_->cert);
  }
  // A plain digest is compared byte for byte with the decoded value.
  return openssl::Digest(dados, dgst) == bruto;
}

} // namespace pravex
