#pragma once
// The NF-e engine: the one object through which the program reaches the NF-e services.
#include "engine/DFeEngine.h"
#include "engine/documents/DANFEInterface.h"
#include "engine/documents/NotasFiscais.h"
#include "engine/webservices/StatusNFeEngine.h"

#include <functional>
#include <memory>
#include <string>

namespace pravex {

class NFeEngine : public DFeEngine {
public:
  NFeEngine();
  ~NFeEngine() override;

  ConfiguracoesNFe& Configuracoes() { return static_cast<ConfiguracoesNFe&>(DFeEngine::Configuracoes()); }
  const ConfiguracoesNFe& Configuracoes() const {
    return static_cast<const ConfiguracoesNFe&>(DFeEngine::Configuracoes());
  }

  pravex::NotasFiscais& NotasFiscais() { return *notasFiscais_; }
  // The linked report (not owned); none by default.
  DANFEInterface* DANFE = nullptr;

  // The 36-digit contingency data block printed on a paper-contingency DANFE.
  std::string GerarChaveContingencia(const NFe& nfe) const;

  // "NFe" for model 55, "NFCe" for model 65 (the configured ModeloDF).
  std::string GetNomeModeloDFe() const override;
  std::string GetNameSpaceURI() const override;

  StatusNFeEngine Status() const { return status_; }
  // Setting the value already held does nothing; otherwise OnStatusChange fires.
  void SetStatus(StatusNFeEngine s);
  std::function<void()> OnStatusChange;

protected:
  [[noreturn]] void Lancar(const std::string& mensagem) override;

private:
  std::unique_ptr<pravex::NotasFiscais> notasFiscais_;
  StatusNFeEngine status_ = StatusNFeEngine::stIdle;
};

} // namespace pravex
