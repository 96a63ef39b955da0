#pragma once
// The NF-e engine: the one object through which the program reaches the NF-e services.
#include "engine/DFeEngine.h"
#include "engine/documents/DANFEInterface.h"
#include "engine/documents/MailInterface.h"
#include "engine/documents/NotasFiscais.h"
#include "engine/events/EventoNFe.h"
#include "engine/events/InutNFe.h"
#include "engine/webservices/StatusNFeEngine.h"
#include "engine/webservices/WebServices.h"

#include <functional>
#include <memory>
#include <string>

namespace pravex {

class NFeEngine : public DFeEngine {
  // First, so that the hooks below can refer into it.
  std::unique_ptr<webservices::WebServiceContext> contextoWebServices_;

public:
  NFeEngine();
  ~NFeEngine() override;

  ConfiguracoesNFe& Configuracoes() { return static_cast<ConfiguracoesNFe&>(DFeEngine::Configuracoes()); }
  const ConfiguracoesNFe& Configuracoes() const {
    return static_cast<const ConfiguracoesNFe&>(DFeEngine::Configuracoes());
  }

  pravex::NotasFiscais& NotasFiscais() { return *notasFiscais_; }
  webservices::WebServices& WebServices() { return *webServices_; }
  // The batch of events to send, and the voiding a stored ProcInutNFe loads into for printing.
  pravex::EventoNFe& EventoNFe() { return *eventoNFe_; }
  pravex::InutNFe& InutNFe() { return *inutNFe_; }

  // The web-service hooks: OnTransmit replaces the transport; MostrarMensagem shows a summary to the
  // operator (Visualizar).
  decltype(webservices::WebServiceHooks::OnTransmit)& OnTransmit;
  decltype(webservices::WebServiceHooks::OnTransmitted)& OnTransmitted;
  decltype(webservices::WebServiceHooks::OnTransmitError)& OnTransmitError;
  decltype(webservices::WebServiceHooks::MostrarMensagem)& MostrarMensagem;
  // How the receipt polling waits (milliseconds); sleeps unless replaced.
  std::function<void(int ms)>& Aguardar;

  // Signs, validates and sends the documents as lot `ALote`, then hands every authorized one to the
  // DANFE component when `Imprimir`. False only when a log handler took a failure.
  bool Enviar(const std::string& ALote, bool Imprimir = true, bool Sincrono = false, bool Zipado = false);
  bool Enviar(long long ALote, bool Imprimir = true, bool Sincrono = false, bool Zipado = false) {
    return Enviar(std::to_string(ALote), Imprimir, Sincrono, Zipado);
  }
  // Consults the key (emptying the documents first) or, without a key, every loaded document.
  bool Consultar(const std::string& AChave = "", bool AExtrairEventos = false);
  // Completes the events from the loaded documents and sends them as lot `idLote`; raises the
  // client's message when the batch was not processed. Each event's answer is in its RetInfEvento.
  bool EnviarEvento(long long idLote);
  // Voids a range of the configured model (see WebServices::Inutiliza).
  bool Inutilizar(const std::string& CNPJ, const std::string& AJustificativa, int Ano, int Serie, int NumeroInicial,
                  int NumeroFinal);
  // Called by Enviar once the documents are signed and valid, just before they leave: a caller keeps
  // there what must survive a send whose answer never comes.
  std::function<void()> AntesDeTransmitir;
  // Hand the batch or the loaded voiding to the linked report.
  void ImprimirEvento();
  void ImprimirEventoPDF();
  void ImprimirInutilizacao();
  void ImprimirInutilizacaoPDF();

  // The linked report (not owned); none by default.
  DANFEInterface* DANFE = nullptr;
  // The linked e-mail component (not owned); none by default.
  MailInterface* MAIL = nullptr;

  // Sends one message through MAIL: the body's lines as HTML with a plain alternative stripped of
  // its tags, `conteudo` attached as `nomeAnexo`, then every file of Anexos. Raises what MAIL raises.
  void EnviarEmail(const DadosEmail& email, const std::string& conteudo, const std::string& nomeAnexo);

  // The NFC-e QR code of a signed document whose dhEmi was written as `dhEmi`, by the configured
  // version, CSC and the service table; empty before layout 4.00.
  std::string GetURLQRCode(const NFe& nfe, const std::string& dhEmi);
  // The consultation address printed on the consumer receipt (urlChave).
  std::string GetURLConsultaNFCe(int cUF, TpAmb ambiente);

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
  void LerConfiguracaoWebServices(webservices::WebServiceSettings& s) const;
  // The event completed from the loaded documents, before sending.
  void PrepararEvento(ItemEvento& item);
  DANFEInterface& ComponenteDANFE();

  std::unique_ptr<pravex::NotasFiscais> notasFiscais_;
  std::unique_ptr<pravex::EventoNFe> eventoNFe_;
  std::unique_ptr<pravex::InutNFe> inutNFe_;
  std::unique_ptr<webservices::WebServices> webServices_;
  StatusNFeEngine status_ = StatusNFeEngine::stIdle;
};

} // namespace pravex
