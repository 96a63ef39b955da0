#pragma once
// The web-service options of `status` applied to an engine, for the commands that work through
// NFeEngine (send, consult): its configuration is what every exchange reads.
#include "WebServiceOptions.h"

#include "engine/NFeEngine.h"

namespace pravex::cli {

inline void ConfigurarEngine(Args& args, NFeEngine& engine) {
  webservices::WebServiceContext opcoes(engine.SSL);
  ConfigurarWebServices(args, engine.SSL, opcoes);
  const webservices::WebServiceSettings& s = opcoes.Settings;
  ConfiguracoesNFe& conf = engine.Configuracoes();
  conf.setPastaBase(homeDir());
  // Each setter copies all three back-ends into SSL: take them before the first one.
  const auto cripto = engine.SSL.SSLCryptLib;
  const auto http = engine.SSL.SSLHttpLib;
  const auto assinatura = engine.SSL.SSLXmlSignLib;
  conf.Geral().setSSLCryptLib(cripto);
  conf.Geral().setSSLHttpLib(http);
  conf.Geral().setSSLXmlSignLib(assinatura);
  conf.Geral().ModeloDF = s.ModeloDFCodigo == 65 ? moNFCe : moNFe;
  conf.WebServices().setUF(s.UF);
  conf.WebServices().Ambiente = s.Ambiente;
  conf.Arquivos().setPathSalvar(s.PathSalvar);
  conf.Arquivos().setPathSchemas(s.PathSchemas);
  conf.Arquivos().setIniServicos(s.IniServicos);
}

} // namespace pravex::cli
