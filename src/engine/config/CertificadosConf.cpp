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

void CertificadosConf::setNumeroSerie(const std::string& v) {
  std::string serie;
  for (unsigned char c : v)
    if (!std::isspace(c)) serie += static_cast<char>(std::toupper(c));
  ssl_.setNumeroSerie(serie);
}

std::string CertificadosConf::Senha() const { return ssl_.Senha(); }

void CertificadosConf::setSenha(const std::string& v) { ssl_.setSenha(v); }

} // namespace pravex
