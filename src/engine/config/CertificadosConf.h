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

  bool VerificarValidade = true;

private:
  DFeSSL& ssl_;
};

} // namespace pravex
