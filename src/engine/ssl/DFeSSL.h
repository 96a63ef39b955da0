#pragma once
// The engine's certificate and transport settings object (one per engine).
// The configuration copies its settings here at once; the certificate back-end, the XML
// signature and the HTTPS transport read them from here.
#include "engine/ssl/SSLTypes.h"

#include <functional>
#include <string>

namespace pravex {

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

  std::string StoreName = "My";
  pravex::StoreLocation StoreLocation = pravex::StoreLocation::slCurrentUser;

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

  // Unloads the certificate (frees the key); the next use loads it again.
  void DescarregarCertificado();
  bool CertificadoLido() const;

  DFeSSL();
  ~DFeSSL();
  DFeSSL(const DFeSSL&) = delete;
  DFeSSL& operator=(const DFeSSL&) = delete;

private:
  std::string ArquivoPFX_, DadosPFX_, URLPFX_, NumeroSerie_;
  std::string SenhaScrambled_, SenhaKey_;
  // The loaded certificate and key live behind this pointer (OpenSSL objects).
  struct Loaded;
  Loaded* loaded_ = nullptr;
};

} // namespace pravex
