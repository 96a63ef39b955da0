#pragma once
// The request/response cycle every service client runs: address, message, SOAP envelope, saved
// request, HTTPS exchange (or the OnTransmit hook), result element, parsed answer, saved response.
#include "engine/webservices/LayOut.h"
#include "engine/webservices/WebServiceContext.h"

#include <string>
#include <string_view>
#include <vector>

namespace pravex::webservices {

class DFeWebService {
public:
  explicit DFeWebService(WebServiceContext& contexto);
  virtual ~DFeWebService() = default;
  DFeWebService(const DFeWebService&) = delete;
  DFeWebService& operator=(const DFeWebService&) = delete;

  // Runs the cycle; true when the service's own success test passes.
  virtual bool Executar();
  // Empties the message, the answer, the summary and the parsed fields.
  virtual void Clear();
  // The readable summary of the last answer.
  virtual std::string GerarMsgLog() const = 0;

  LayOut Layout = LayOut::LayNfeStatusServico;
  StatusNFeEngine Status = StatusNFeEngine::stIdle;
  std::string URL, Servico, SoapAction, VersaoServico;
  std::string DadosMsg, EnvelopeSoap, RetornoWS, RetWS, Msg;
  std::string ArqEnv, ArqResp;
  std::string SoapVersion = "soap12";
  std::string SoapEnvelopeAtributtes =
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
      "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"";
  std::string HeaderElement = "nfeCabecMsg";
  std::string BodyElement = "nfeDadosMsg";
  std::string CabMsg;
  std::string MimeType, AuthorizationHeader;
  bool ValidateReturnCode = true;
  int HttpCode = 0;
  // The last request went out to the server: without an answer, the server may have acted on it.
  bool RequisicaoEnviada = false;

protected:
  virtual std::string ClassName() const = 0;
  // The service's own text in front of an unexpected failure (empty: just CR LF and the failure).
  virtual std::string TextoErro() const { return {}; }
  virtual void DefinirURL() = 0;
  virtual void DefinirServicoEAction() = 0;
  virtual void DefinirDadosMsg() = 0;
  virtual void DefinirCabMsg() {}
  virtual std::vector<std::string_view> ElementosResultado() const = 0;
  // Parses RetWS into the service's fields and Msg; returns the success test.
  virtual bool TratarResposta() = 0;
  virtual std::string GerarPrefixoArquivo() const;
  // Prefix of the saved answer: the request's unless the answer names another.
  virtual std::string GerarPrefixoResposta() const { return prefixo_; }
  virtual void FinalizarServico();

  // Extracts RetWS from RetornoWS; fails with "Erro ao obter resposta do webservice." when absent.
  void ExtrairRetWS();

  WebServiceContext& contexto_;

private:
  void InicializarServico();
  void EnviarDados();
  void SalvarEnvio();
  void SalvarResposta();
  void VerificarValidadeCertificado(const ClientCertificate& c) const;

  std::string prefixo_;
  std::string headerElementSalvo_;
};

} // namespace pravex::webservices
