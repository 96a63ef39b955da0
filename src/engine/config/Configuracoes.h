#pragma once
// The engine's configuration tree. Each engine creates its own kind (NF-e: ConfiguracoesNFe).
#include "engine/config/ArquivosConf.h"
#include "engine/config/CertificadosConf.h"
#include "engine/config/GeralConf.h"
#include "engine/config/RespTecConf.h"
#include "engine/config/WebServicesConf.h"

#include <functional>
#include <memory>
#include <string>

namespace pravex {

class DFeEngine;

class Configuracoes {
public:
  virtual ~Configuracoes() = default;
  Configuracoes(const Configuracoes&) = delete;
  Configuracoes& operator=(const Configuracoes&) = delete;

  GeralConf& Geral() { return *geral_; }
  const GeralConf& Geral() const { return *geral_; }
  pravex::WebServicesConf& WebServices() { return webServices_; }
  const pravex::WebServicesConf& WebServices() const { return webServices_; }
  pravex::CertificadosConf& Certificados() { return certificados_; }
  const pravex::CertificadosConf& Certificados() const { return certificados_; }
  ArquivosConf& Arquivos() { return *arquivos_; }
  const ArquivosConf& Arquivos() const { return *arquivos_; }
  pravex::RespTecConf RespTec;

  // Base of the default folders (PastaPrograma() unless set, e.g. by a test).
  const std::string& PastaBase() const { return pastaBase_; }
  void setPastaBase(const std::string& v) { pastaBase_ = v; }

protected:
  // The engine is the owner: the groups write into its SSL object and ask it for its model name.
  using CriarArquivos = std::unique_ptr<ArquivosConf> (*)(ContextoPastas);
  Configuracoes(DFeEngine& owner, std::unique_ptr<GeralConf> geral, CriarArquivos criarArquivos);

private:
  std::string pastaBase_;
  std::unique_ptr<GeralConf> geral_;
  pravex::WebServicesConf webServices_;
  pravex::CertificadosConf certificados_;
  std::unique_ptr<ArquivosConf> arquivos_;
};

class ConfiguracoesNFe : public Configuracoes {
public:
  explicit ConfiguracoesNFe(DFeEngine& owner);

  GeralConfNFe& Geral() { return static_cast<GeralConfNFe&>(Configuracoes::Geral()); }
  const GeralConfNFe& Geral() const { return static_cast<const GeralConfNFe&>(Configuracoes::Geral()); }
  ArquivosConfNFe& Arquivos() { return static_cast<ArquivosConfNFe&>(Configuracoes::Arquivos()); }
  const ArquivosConfNFe& Arquivos() const { return static_cast<const ArquivosConfNFe&>(Configuracoes::Arquivos()); }
};

} // namespace pravex
