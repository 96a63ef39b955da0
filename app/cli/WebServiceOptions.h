#pragma once
// Options shared by the commands that talk to the authorities' web services:
//   --uf UF --amb 1|2 [--modelo 55|65] (--pfx ARQUIVO [--senha-env VAR] | --serie NUMERO
//   | --token URI --modulo BIBLIOTECA --pin-env VAR)
//   [--servicos INI] [--ca-bundle ARQUIVO]
#include "CertificadoCli.h"
#include "CliCommand.h"

#include "engine/webservices/UFs.h"
#include "engine/webservices/WebServiceContext.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace pravex::cli {

inline constexpr const char* kOpcoesWebService =
    "--uf UF --amb 1|2 [--modelo 55|65] (--pfx ARQUIVO [--senha-env VAR] | --serie NUMERO | --token URI "
    "--modulo BIBLIOTECA --pin-env VAR) [--servicos INI] "
    "[--ca-bundle ARQUIVO]";

// Fills the certificate settings and the context from the options (removing them from `args`).
inline void ConfigurarWebServices(Args& args, DFeSSL& ssl, webservices::WebServiceContext& ctx) {
  const std::string uf = takeOption(args, "--uf");
  const std::string amb = takeOption(args, "--amb");
  const std::string modelo = takeOption(args, "--modelo", "55");
  const std::string pfx = takeOption(args, "--pfx");
  const std::string senhaEnv = takeOption(args, "--senha-env", "PRAVEXNFE_SENHA_PFX");
  const std::string serie = takeOption(args, "--serie");
  const std::string servicos = takeOption(args, "--servicos");
  const std::string caBundle = takeOption(args, "--ca-bundle");
  const bool token = ConfigurarToken(ssl, args);
  if (webservices::UFtoCUF(uf) == 0) throw UsageError("--uf: informe a sigla de um estado");
  if (amb != "1" && amb != "2") throw UsageError("--amb: 1 (produção) ou 2 (homologação)");
  if (modelo != "55" && modelo != "65") throw UsageError("--modelo: 55 ou 65");
  ExigirUmaOrigem(pfx, serie, token);

  const std::filesystem::path home = homeDir();
  ssl.SSLCryptLib = SSLCryptLib::cryOpenSSL;
  ssl.SSLHttpLib = SSLHttpLib::httpWinHttp;
  ssl.SSLXmlSignLib = SSLXmlSignLib::xsLibXml2;
  if (!pfx.empty()) {
    ssl.setArquivoPFX(pfx);
    // The password never goes on the command line, where other users could read it.
    const char* senha = std::getenv(senhaEnv.c_str());
    ssl.setSenha(senha ? senha : "");
  } else if (!serie.empty()) {
    ssl.setNumeroSerie(serie);
  }
  ssl.CABundle = caBundle;

  auto& s = ctx.Settings;
  s.UF = webservices::CUFtoUF(webservices::UFtoCUF(uf));
  s.UFCodigo = webservices::UFtoCUF(uf);
  s.Ambiente = amb == "1" ? taProducao : taHomologacao;
  s.ModeloDFCodigo = std::stoi(modelo);
  s.PathSalvar = (home / "Docs").string();
  s.PathSchemas = (home / "Schemas").string();
  s.IniServicos = servicos.empty() ? (home / (s.ResourceName + ".ini")).string() : servicos;
  if (!servicos.empty() && !std::filesystem::is_regular_file(servicos))
    throw std::invalid_argument("--servicos: arquivo não encontrado: " + servicos);
}

// The engine's texts end lines with CR LF; a terminal wants LF.
inline std::string ParaTerminal(std::string texto) {
  for (auto p = texto.find("\r\n"); p != std::string::npos; p = texto.find("\r\n", p)) texto.erase(p, 1);
  return texto;
}

} // namespace pravex::cli
