#pragma once
// Where the company certificate comes from. Every setting lives in the engine's SSL object, so a
// change takes effect on the next operation.
#include <string>

namespace pravex {

class DFeSSL;

class CertificadosConf {
public:
  explicit CertificadosConf(DFeSSL& ssl) : ssl_(ssl) {}

  const std::string& ArquivoPFX() const;
  void setArquivoPFX(const std::string& v);
  const std::string& DadosPFX() const;
  void setDadosPFX(const std::string& v);
  const std::string& URLPFX() const;
  void setURLPFX(const std::string& v);
  // Stored without any blank, upper-cased.
  const std::string& NumeroSerie() const;
  void setNumeroSerie(const std::string& v);
  // The PFX password; assigning the value already held changes nothing (a loaded certificate stays).
  std::string Senha() const;
  void setSenha(const std::string& v);
  // The PKCS#11 module of an A3 token: NumeroSerie is then looked for on its tokens first.
  const std::string& ModuloPKCS11() const;
  void setModuloPKCS11(const std::string& v);
  // An A3 certificate named by its RFC 7512 URI, instead of a serial.
  const std::string& URIPKCS11() const;
  void setURIPKCS11(const std::string& v);

  bool VerificarValidade = true;

private:
  DFeSSL& ssl_;
};

} // namespace pravex
