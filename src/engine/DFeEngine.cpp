#include "engine/DFeEngine.h"

#include "engine/core/EDFeException.h"

namespace pravex {

DFeEngine::DFeEngine() = default;
DFeEngine::~DFeEngine() = default;

std::string DFeEngine::CNPJCertificado() {
  if (SSL.ArquivoPFX().empty() && SSL.DadosPFX().empty() && SSL.URLPFX().empty() && SSL.NumeroSerie().empty())
    return {};
  return SSL.CertCNPJ();
}

bool DFeEngine::FazerLog(const std::string& mensagem) {
  bool tratado = false;
  if (OnGerarLog) OnGerarLog(mensagem, tratado);
  return tratado;
}

void DFeEngine::GerarException(const std::string& mensagem) {
  if (!FazerLog("ERRO: " + mensagem)) Lancar(mensagem);
}

void DFeEngine::Lancar(const std::string& mensagem) { throw EDFeException(mensagem); }

std::string DFeEngine::GerarNomeArqSchema(const std::string& nomeSchema, double versao) {
  return schemas_.Localizar(Configuracoes().Arquivos().PathSchemas(), nomeSchema, versao);
}

} // namespace pravex
