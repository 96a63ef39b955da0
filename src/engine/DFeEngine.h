#pragma once
// The generic fiscal-document engine: configuration, certificate and transport object, schema
// lookup, and the log hook every failure goes through.
#include "engine/config/Configuracoes.h"
#include "engine/schema/ListaSchemas.h"
#include "engine/ssl/DFeSSL.h"

#include <functional>
#include <memory>
#include <string>

namespace pravex {

class DFeEngine {
public:
  virtual ~DFeEngine();
  DFeEngine(const DFeEngine&) = delete;
  DFeEngine& operator=(const DFeEngine&) = delete;

  // Declared before the configuration: its groups write into it.
  DFeSSL SSL;
  pravex::Configuracoes& Configuracoes() { return *configuracoes_; }
  const pravex::Configuracoes& Configuracoes() const { return *configuracoes_; }

  // Receives every log line; a handler that sets `Tratado` turns a failure into a False result.
  std::function<void(const std::string& mensagem, bool& Tratado)> OnGerarLog;

  virtual std::string GetNomeModeloDFe() const { return {}; }
  virtual std::string GetNameSpaceURI() const { return {}; }
  // The certificate's CNPJ for the CNPJ sub-folder; empty when no certificate is configured.
  virtual std::string CNPJCertificado();

  // Calls OnGerarLog; true when the handler marked the message handled.
  bool FazerLog(const std::string& mensagem);
  // Logs "ERRO: " + mensagem, then raises the engine's exception unless a handler marked it handled;
  // in that case it returns and the caller reports False.
  void GerarException(const std::string& mensagem);

  // Saves an XML text: a name without folder goes to `pasta` or else to PathSalvar; the folder is
  // created; the text is written with the UTF-8 declaration. False when OnGerarLog took a failure.
  bool Gravar(const std::string& NomeArquivo, const std::string& ConteudoXML, const std::string& pasta = "");

  // The schema file for a schema name and version in PathSchemas (see ListaSchemas::Localizar).
  std::string GerarNomeArqSchema(const std::string& nomeSchema, double versao);

protected:
  DFeEngine();
  // Each engine creates its own configuration kind in its constructor.
  void DefinirConfiguracoes(std::unique_ptr<pravex::Configuracoes> c) { configuracoes_ = std::move(c); }
  [[noreturn]] virtual void Lancar(const std::string& mensagem);

private:
  std::unique_ptr<pravex::Configuracoes> configuracoes_;
  schema::ListaSchemas schemas_;
};

} // namespace pravex
