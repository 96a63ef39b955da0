#include "engine/NFeEngine.h"

#include "engine/core/EDFeException.h"

namespace pravex {

NFeEngine::NFeEngine() { DefinirConfiguracoes(std::make_unique<ConfiguracoesNFe>(*this)); }

NFeEngine::~NFeEngine() = default;

std::string NFeEngine::GetNomeModeloDFe() const {
  return Configuracoes().Geral().ModeloDF == moNFCe ? "NFCe" : "NFe";
}

std::string NFeEngine::GetNameSpaceURI() const { return "http://www.portalfiscal.inf.br/nfe"; }

void NFeEngine::SetStatus(StatusNFeEngine s) {
  if (s == status_) return;
  status_ = s;
  if (OnStatusChange) OnStatusChange();
}

void NFeEngine::Lancar(const std::string& mensagem) { throw ENFeException(mensagem); }

} // namespace pravex
