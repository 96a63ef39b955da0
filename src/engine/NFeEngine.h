#pragma once
// The NF-e engine: the one object through which the program reaches the NF-e services.
#include "engine/DFeEngine.h"
#include "engine/webservices/StatusNFeEngine.h"

#include <functional>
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
  StatusNFeEngine status_ = StatusNFeEngine::stIdle;
};

} // namespace pravex
