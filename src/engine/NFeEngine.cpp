#include "engine/NFeEngine.h"

#include "engine/core/EDFeException.h"
#include "engine/key/ChaveAcesso.h"

#include <cstdlib>

namespace pravex {

NFeEngine::NFeEngine() {
  DefinirConfiguracoes(std::make_unique<ConfiguracoesNFe>(*this));
  notasFiscais_ = std::make_unique<pravex::NotasFiscais>(*this);
}

NFeEngine::~NFeEngine() = default;

std::string NFeEngine::GetNomeModeloDFe() const {
  return Configuracoes().Geral().ModeloDF == moNFCe ? "NFCe" : "NFe";
}

std::string NFeEngine::GetNameSpaceURI() const { return "http://www.portalfiscal.inf.br/nfe"; }

std::string NFeEngine::GerarChaveContingencia(const NFe& nfe) const {
  DadosChaveContingencia d;
  d.UFDestinatario = nfe.dest.enderDest.UF;
  d.cMunDestinatario = nfe.dest.enderDest.cMun;
  d.cMunEmitente = nfe.emit.enderEmit.cMun;
  d.saida = nfe.ide.tpNF == tnSaida;
  d.tpEmisCodigo = std::atoi(std::string(codeOf(kTpEmis, nfe.ide.tpEmis)).c_str());
  d.CNPJCPFDestinatario = nfe.dest.CNPJCPF;
  d.vNF = nfe.total.ICMSTot.vNF;
  d.vICMS = nfe.total.ICMSTot.vICMS;
  d.vST = nfe.total.ICMSTot.vST;
  d.dEmi = nfe.ide.dEmi;
  return pravex::GerarChaveContingencia(d);
}

void NFeEngine::SetStatus(StatusNFeEngine s) {
  if (s == status_) return;
  status_ = s;
  if (OnStatusChange) OnStatusChange();
}

void NFeEngine::Lancar(const std::string& mensagem) { throw ENFeException(mensagem); }

} // namespace pravex
