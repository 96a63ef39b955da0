/*
 * Builds the configuration tree. The base folder starts as the program folder, and the web-service
 * and certificate groups both write into the owner's SSL object. The files group is made last, by
 * the factory passed in, from a context of callbacks.
 */
#include "engine/config/Configuracoes.h"

#include "engine/DFeEngine.h"
#include "engine/core/PastaPrograma.h"

namespace pravex {

Configuracoes::Configuracoes(DFeEngine& owner, std::unique_ptr<GeralConf> geral, CriarArquivos criarArquivos)
    : pastaBase_(PastaPrograma()),
      geral_(std::move(geral)),
      webServices_(owner.SSL),
      certificados_(owner.SSL) {
  ContextoPastas contexto;
  // Each callback reads its value when it is called, so a later setPastaBase or a change of
  // ResourceName is seen by the files group.
  contexto.PastaBase = [this] { return pastaBase_; };
  contexto.NomeModelo = [&owner] { return owner.GetNomeModeloDFe(); };
  contexto.CNPJCertificado = [&owner] { return owner.CNPJCertificado(); };
  contexto.ResourceName = [this] { return webServices_.ResourceName; };
  arquivos_ = criarArquivos(std::move(contexto));
}

// The lambda captures nothing, so it converts to the CriarArquivos function pointer.
ConfiguracoesNFe::ConfiguracoesNFe(DFeEngine& owner)
    : Configuracoes(owner, std::make_unique<GeralConfNFe>(owner.SSL),
                    [](ContextoPastas c) -> std::unique_ptr<ArquivosConf> {
                      return std::make_unique<ArquivosConfNFe>(std::move(c));
                    }) {}

} // namespace pravex
