#pragma once
// What the web-service clients share with their engine: the settings they read, the hooks, the
// certificate, the transport (one exchange at a time), the service table and the engine status.
// An engine binds itself (Vincular): its configuration is copied into `Settings` at the start of
// every exchange, the status and the saved files are the engine's. A context used on its own keeps
// its settings, status and files itself.
#include "engine/core/DateTime.h"
#include "engine/model/NFeEnums.h"
#include "engine/ssl/DFeSSL.h"
#include "engine/webservices/ClientCertificate.h"
#include "engine/webservices/HttpTransport.h"
#include "engine/webservices/ServiceTable.h"
#include "engine/webservices/StatusNFeEngine.h"

#include <functional>
#include <string>

namespace pravex::webservices {

struct WebServiceSettings {
  // Geral
  int ModeloDFCodigo = 55;  // 55 NF-e, 65 NFC-e
  double VersaoDF = 4.00;
  TpEmis FormaEmissao = teNormal;
  bool SalvarGeral = true;  // Geral.Salvar: message and extracted answer
  // WebServices
  std::string UF = "SP";
  int UFCodigo = 35;
  TpAmb Ambiente = taHomologacao;
  bool Visualizar = false;
  bool SalvarWebServices = false;  // WebServices.Salvar: the SOAP texts
  int AguardarConsultaRet = 0;     // ms
  bool AjustaAguardaConsultaRet = false;
  int Tentativas = 5;
  int IntervaloTentativas = 1000;  // ms
  // Geral: protocols must carry the document's digest; a cancelled document's XML is rewritten
  bool ValidarDigest = true;
  bool AtualizarXMLCancelado = false;
  std::string ResourceName = "NFeServicos";
  // Certificados
  bool VerificarValidade = true;
  // Arquivos (already resolved against the base folder by the engine)
  std::string PathSalvar;
  std::string PathSchemas;
  std::string IniServicos;
};

struct WebServiceHooks {
  // A handler that sets `tratado` turns a failure into a False result, or keeps a summary from being shown.
  std::function<void(const std::string& mensagem, bool& tratado)> OnGerarLog;
  // Replaces the transport: fills the response, the HTTP code and an internal error code (0 = fine).
  std::function<void(const std::string& envelope, const std::string& url, const std::string& soapAction,
                     const std::string& mimeType, std::string& resposta, int& httpCode, int& erroInterno)>
      OnTransmit;
  std::function<void(const std::string& envelope, int httpCode)> OnTransmitted;
  std::function<void(int httpCode, int erroInterno, const std::string& soapAction, const std::string& envelope,
                     const std::string& url, bool& tratado, bool& retentar)>
      OnTransmitError;
  // Shows a text to the operator in a message box (Visualizar).
  std::function<void(const std::string& texto)> MostrarMensagem;
};

// Sleeps on the caller's thread.
void EsperarMilissegundos(int ms);

// What an engine lends the clients that bind to it.
struct VinculoEngine {
  // Copies the engine's configuration into the settings (before every exchange).
  std::function<void(WebServiceSettings&)> LerConfiguracao;
  // Writes a value the services adjust (AjustaAguardaConsultaRet) back into the engine's configuration.
  std::function<void(int ms)> GravarAguardarConsultaRet;
  std::function<StatusNFeEngine()> Status;
  std::function<void(StatusNFeEngine)> SetStatus;
  // The engine's saving routine; false when a log handler took the failure.
  std::function<bool(const std::string& nome, const std::string& conteudo)> Gravar;
};

class WebServiceContext {
public:
  explicit WebServiceContext(DFeSSL& ssl) : SSL(ssl) {}
  WebServiceContext(const WebServiceContext&) = delete;
  WebServiceContext& operator=(const WebServiceContext&) = delete;

  WebServiceSettings Settings;
  WebServiceHooks Hooks;
  DFeSSL& SSL;
  // Gives the company certificate in place of DFeSSL's (a certificate held elsewhere).
  std::function<ClientCertificate()> Certificado;
  // The certificate of the exchange: `Certificado` when set, else DFeSSL's, loaded on demand;
  // false when no certificate source is configured.
  bool CertificadoCliente(ClientCertificate& certificado);
  HttpTransport Transporte;
  // The workstation's clock (tests set their own).
  std::function<DateTime()> Agora = &DateTime::nowLocal;
  // Blocks the caller for a number of milliseconds (receipt polling; tests record instead).
  std::function<void(int ms)> Aguardar = &EsperarMilissegundos;

  void Vincular(VinculoEngine engine) { engine_ = std::move(engine); }
  // Refreshes `Settings` from the bound engine; nothing for a context on its own.
  void LerConfiguracao();
  // Sets AguardarConsultaRet here and in the bound engine's configuration.
  void AjustarAguardarConsultaRet(int ms);

  // The service table, read on first use: the IniServicos file when it exists, else the built-in one.
  const ServiceTable& Servicos();
  // Drops the loaded table so the next use reads it again.
  void RecarregarServicos() { servicos_ = ServiceTable(); }

  StatusNFeEngine Status() const;
  void SetStatus(StatusNFeEngine s);

  // Logs through OnGerarLog; true when a handler marked it handled.
  bool GerarLog(const std::string& mensagem);
  // Saves a request/response file: a name without folder goes to PathSalvar (created when missing).
  void Gravar(const std::string& nome, const std::string& conteudo) const;

private:
  VinculoEngine engine_;
  ServiceTable servicos_;
  StatusNFeEngine status_ = StatusNFeEngine::stIdle;
};

} // namespace pravex::webservices
