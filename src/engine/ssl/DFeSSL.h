#pragma once
// The engine's certificate and transport settings object (one per engine).
// The configuration copies its settings here at once; the certificate back-end, the XML
// signature and the HTTPS transport read them from here.
//
// On Linux the OpenSSL back-end serves both cryOpenSSL and cryWinCrypt (the Windows preset keeps
// working unchanged); the store by serial number is a per-user certificate folder (DFeCertStore).
#include "engine/ssl/DadosCertificado.h"
#include "engine/ssl/SSLTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pravex {

struct Signature;

class DFeSSL {
public:
  // --- certificate sources: mutually exclusive; any change unloads a loaded certificate ---
  const std::string& ArquivoPFX() const { return ArquivoPFX_; }
  const std::string& DadosPFX() const { return DadosPFX_; }
  const std::string& URLPFX() const { return URLPFX_; }
  const std::string& NumeroSerie() const { return NumeroSerie_; }
  void setArquivoPFX(const std::string& v);
  void setDadosPFX(const std::string& v);
  void setURLPFX(const std::string& v);
  void setNumeroSerie(const std::string& v);
  // The password is a secret: never logged or shown; kept only as long as needed.
  void setSenha(const std::string& v);
  std::string Senha() const;

  // --- A3: certificates on a token or smart card, reached through the maker's PKCS#11 module ---
  // Path of the module (e.g. /usr/lib/x86_64-linux-gnu/opensc-pkcs11.so). With a module set, a NumeroSerie
  // is looked for on its tokens first and then in the store, so one serial names a certificate of either.
  const std::string& ModuloPKCS11() const { return ModuloPKCS11_; }
  void setModuloPKCS11(const std::string& v);
  // RFC 7512 URI of a token certificate ("pkcs11:token=...;object=..." or ";id=%01"): a fourth source,
  // exclusive with the other three; it needs ModuloPKCS11.
  const std::string& URIPKCS11() const { return URIPKCS11_; }
  void setURIPKCS11(const std::string& v);
  // Asks the operator for the PIN of a token certificate the first time the process needs it (when no
  // Senha is set); nullopt = the operator gave up. Unset: the PIN is Senha only, and none is an error.
  using PedirPINFn = std::function<std::optional<std::string>(const pravex::DadosCertificado&)>;
  PedirPINFn PedirPIN;
  // Every certificate on every token the module sees (Tipo = tpcA3, Token = the token's label); no PIN needed.
  static std::vector<pravex::DadosCertificado> ListarCertificadosToken(const std::string& modulo);

  std::string StoreName = "My";
  pravex::StoreLocation StoreLocation = pravex::StoreLocation::slCurrentUser;
  // Folder of the per-user certificate store; empty = DFeCertStore::PastaPadrao().
  std::string PastaCertificados;

  // --- back-ends ---
  // (member names follow the settings; the enum types are reached as pravex::X)
  pravex::SSLCryptLib SSLCryptLib = pravex::SSLCryptLib::cryNone;
  pravex::SSLHttpLib SSLHttpLib = pravex::SSLHttpLib::httpNone;
  pravex::SSLXmlSignLib SSLXmlSignLib = pravex::SSLXmlSignLib::xsNone;
  pravex::SSLDgst SSLDgst = pravex::SSLDgst::dgstSHA1;

  // --- transport ---
  pravex::SSLType SSLType = pravex::SSLType::LT_TLSv1_2;
  int TimeOut = 5000;  // ms
  bool TimeOutPorThread = false;
  std::string ProxyHost, ProxyPort, ProxyUser, ProxyPass;
  bool UseCertificateHTTP = true;
  // CA bundle that, besides the system store, vouches for the authorities' servers.
  std::string CABundle;

  // --- signature ---
  std::string NameSpaceURI = "http://www.portalfiscal.inf.br/nfe";
  // Refuse to sign with an expired certificate (Certificados.VerificarValidade).
  bool VerificarValidade = true;
  // May sign in the engine's place: receives the XML (in-out), the document and signed element names
  // and the Id attribute name; a changed XML is taken as the signed result.
  using AntesDeAssinarFn = std::function<void(std::string& xml, const std::string& docElement,
                                              const std::string& infElement, const std::string& idAttr)>;
  AntesDeAssinarFn AntesDeAssinar;

  // --- certificate ---
  // The loaded certificate (OpenSSL objects); see DFeSSLLoaded.h.
  struct Loaded;
  void CarregarCertificado();
  void CarregarCertificadoSeNecessario();
  // Unloads the certificate (frees the key); the next use loads it again.
  void DescarregarCertificado();
  bool CertificadoLido() const;
  // Loads when needed and gives the certificate, its private key and chain (for the HTTPS transport).
  const Loaded& CertificadoCarregado();

  // Data of the certificate, loaded on demand.
  const pravex::DadosCertificado& DadosCertificado();
  std::string CertCNPJ();
  std::string CertRazaoSocial();
  std::string CertNumeroSerie();
  DateTime CertDataVenc();
  std::string CertSubjectName();
  std::string CertIssuerName();
  std::string CertCertificadora();
  TipoCertificado CertTipo();
  // Fails with "Data de Validade do Certificado já expirou: " + date when the certificate has expired.
  void ChecarValidadeCertificado();

  // --- the store ---
  std::vector<pravex::DadosCertificado> ListaCertificados;
  // The store's certificates, then those of the tokens of ModuloPKCS11 when one is set.
  void LerCertificadosStore();
  // Imports a PFX into the store (the password is used once, here) and gives its data.
  pravex::DadosCertificado ImportarCertificadoStore(std::string_view pfx, const std::string& senha);
  // The shell's picking dialog: title, text and the store's certificates; returns the chosen serial or "".
  using EscolherCertificadoFn = std::function<std::string(
      const std::string& titulo, const std::string& texto, const std::vector<pravex::DadosCertificado>& lista)>;
  // Lists the store, lets `escolher` pick, sets NumeroSerie and loads; "" when cancelled.
  std::string SelecionarCertificado(const EscolherCertificadoFn& escolher);

  // --- issuer check, signature, hashes ---
  void ValidarCNPJCertificado(const std::string& cnpjDocumento);
  // Enveloped XML signature of the first `infElement` (by its `idAttr`), placed in the first `docElement`.
  // `valores`, when given, receives what the new Signature carries; it stays as it was when
  // AntesDeAssinar signed in the engine's place.
  std::string Assinar(const std::string& xml, const std::string& docElement, const std::string& infElement,
                      const std::string& idAttr = "Id", const std::string& signatureId = "",
                      const std::string& signatureValueId = "", Signature* valores = nullptr);
  // Checks the signature of the first `infElement`; `mensagem` tells why it failed.
  bool VerificarAssinatura(const std::string& xml, std::string& mensagem, const std::string& infElement,
                           const std::string& idAttr = "Id");
  // Digest of `dados` (or, with `assinar`, its RSA signature with the private key).
  std::string CalcHash(std::string_view dados, pravex::SSLDgst dgst, SaidaHash saida, bool assinar = false);
  // `hash` given in the form `saida`; with `assinatura` it is an RSA signature checked with the certificate.
  bool ValidarHash(std::string_view dados, pravex::SSLDgst dgst, std::string_view hash, bool assinatura = false,
                   SaidaHash saida = SaidaHash::outBinary);

  DFeSSL();
  ~DFeSSL();
  DFeSSL(const DFeSSL&) = delete;
  DFeSSL& operator=(const DFeSSL&) = delete;

  // The folder of the certificate store in use.
  std::string PastaStore() const;

private:
  void ExigirCrypt() const;
  std::unique_ptr<Loaded> CarregarDoToken();
  // The PIN for a token: Senha when set, else the operator through PedirPIN.
  std::function<std::optional<std::string>(const pravex::DadosCertificado&)> FontePIN();

  std::string ArquivoPFX_, DadosPFX_, URLPFX_, NumeroSerie_;
  std::string ModuloPKCS11_, URIPKCS11_;
  std::string SenhaScrambled_, SenhaKey_;
  Loaded* loaded_ = nullptr;
  bool PINDaSenha_ = false;  // the last PIN offered to a token was Senha
  pravex::DadosCertificado Dados_;
};

} // namespace pravex
