/*
 * Forwards each certificate setting to the DFeSSL object in ssl_, so these accessors keep no state
 * of their own. Only setNumeroSerie changes its value before passing it on.
 */
#include "engine/config/CertificadosConf.h"

#include "engine/ssl/DFeSSL.h"

#include <cctype>

namespace pravex {

const std::string& CertificadosConf::ArquivoPFX() const { return ssl_.ArquivoPFX(); }
void CertificadosConf::setArquivoPFX(const std::string& v) { ssl_.setArquivoPFX(v); }
const std::string& CertificadosConf::DadosPFX() const { return ssl_.DadosPFX(); }
void CertificadosConf::setDadosPFX(const std::string& v) { ssl_.setDadosPFX(v); }
const std::string& CertificadosConf::URLPFX() const { return ssl_.URLPFX(); }
void CertificadosConf::setURLPFX(const std::string& v) { ssl_.setURLPFX(v); }
const std::string& CertificadosConf::NumeroSerie() const { return ssl_.NumeroSerie(); }

// Drops whitespace and upper-cases the rest before storing, so "0a 1b" is stored as "0A1B".
void CertificadosConf::setNumeroSerie(const std::string& v) {
  std::string serie;
  for (unsigned char c : v)
    if (!std::isspace(c)) serie += static_cast<char>(std::toupper(c));
  ssl_.setNumeroSerie(serie);
}

std::string CertificadosConf::Senha() const { return ssl_.Senha(); }

void CertificadosConf::setSenha(const std::string& v) { ssl_.setSenha(v); }

const std::string& CertificadosConf::ModuloPKCS11() const { return ssl_.ModuloPKCS11(); }
void CertificadosConf::setModuloPKCS11(const std::string& v) { ssl_.setModuloPKCS11(v); }
const std::string& CertificadosConf::URIPKCS11() const { return ssl_.URIPKCS11(); }
void CertificadosConf::setURIPKCS11(const std::string& v) { ssl_.setURIPKCS11(v); }

} // namespace pravex
