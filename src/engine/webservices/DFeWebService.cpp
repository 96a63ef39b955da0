/*
 * Runs one web-service request end to end. Executar clears the request state and has the service
 * define its URL, action, message and header. It then wraps them in a SOAP envelope, saves it,
 * sends it through a hook or the context's transport, and hands the reply to TratarResposta before
 * logging and saving the reply. It finishes by restoring the header element and setting the status
 * back to idle. Every step shares the object's fields and the WebServiceContext, which holds the
 * settings, hooks and log.
 */
#include "engine/webservices/DFeWebService.h"

#include "engine/core/EDFeException.h"
#include "engine/webservices/SoapEnvelope.h"

#include <openssl/asn1.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace pravex::webservices {
namespace {

bool contemSemCaixa(const std::string& texto, std::string_view trecho) {
  auto it = std::search(texto.begin(), texto.end(), trecho.begin(), trecho.end(), [](char a, char b) {
    // The comparison ignores ASCII case, so "<Signature" matches "<signature".
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  return it != texto.end();
}

std::tm agoraLocal() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  // localtime_r fills the caller's own tm, with no shared static buffer.
  localtime_r(&t, &tm);
  return tm;
}

} // namespace

DFeWebService::DFeWebService(WebServiceContext& contexto) : contexto_(contexto) {}

void DFeWebService::Clear() {
  // This resets every per-request field, so a reused object carries nothing from its last reply.
  DadosMsg.clear();
  RetornoWS.clear();
  RetWS.clear();
  Msg.clear();
  HttpCode = 0;
  RequisicaoEnviada = false;
}

std::string DFeWebService::GerarPrefixoArquivo() const {
  const std::tm tm = agoraLocal();
  char buf[32];
  // The fourteen digits YYYYMMDDhhmmss sort in time order; buf has room for them and the
  // terminator.
  std::strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &tm);
  return buf;
}

bool DFeWebService::Executar() {
  contexto_.LerConfiguracao();
  contexto_.GerarLog("Inicio " + ClassName());
  bool ok = false;
  try {
    InicializarServico();
    DefinirDadosMsg();
    DefinirCabMsg();
    EnvelopeSoap = MontarEnvelope(
        {SoapVersion, SoapEnvelopeAtributtes, HeaderElement, CabMsg, BodyElement, Servico, DadosMsg});
    SalvarEnvio();
    try {
      EnviarDados();
    } catch (...) {
      // A failed send still saves whatever reply came back before the error propagates.
      SalvarResposta();
      throw;
    }
    std::exception_ptr falhaTratamento;
    try {
      ok = TratarResposta();
    } catch (...) {
      // A failure while handling the reply is held until the hook, the log and the saved reply
      // have run, then rethrown.
      falhaTratamento = std::current_exception();
    }
    if (contexto_.Hooks.OnTransmitted) contexto_.Hooks.OnTransmitted(EnvelopeSoap, HttpCode);
    const std::string resumo = GerarMsgLog();
    if (!contexto_.GerarLog(resumo) && contexto_.Settings.Visualizar && contexto_.Hooks.MostrarMensagem)
      contexto_.Hooks.MostrarMensagem(resumo);
    SalvarResposta();
    if (falhaTratamento) std::rethrow_exception(falhaTratamento);
  } catch (const EDFeException& e) {
    FinalizarServico();
    // An error ends as false when it could be logged; otherwise it propagates, with other
    // exceptions wrapped in an EDFeException after TextoErro().
    if (!contexto_.GerarLog(std::string("ERRO: ") + e.what())) throw;
    return false;
  } catch (const std::exception& e) {
    FinalizarServico();
    const EDFeException erro(TextoErro() + "\r\n" + e.what());
    if (!contexto_.GerarLog(std::string("ERRO: ") + erro.what())) throw erro;
    return false;
  }
  FinalizarServico();
  return ok;
}

void DFeWebService::InicializarServico() {
  Clear();
  DefinirURL();
  if (URL.empty()) throw EDFeException("URL não definida para: " + ClassName());
  DefinirServicoEAction();
  if (Servico.empty()) throw EDFeException("Servico não definido para: " + ClassName());
  if (SoapAction.empty()) throw EDFeException("SoapAction não definido para: " + ClassName());
  // "*" lets a service pass the check and still send no SoapAction.
  if (SoapAction == "*") SoapAction.clear();
  headerElementSalvo_ = HeaderElement;
  // The header is saved before version 4.0 clears it, and FinalizarServico puts it back.
  if (contexto_.Settings.VersaoDF >= 4.0) HeaderElement.clear();
  contexto_.SetStatus(Status);
}

void DFeWebService::FinalizarServico() {
  if (!headerElementSalvo_.empty()) HeaderElement = headerElementSalvo_;
  contexto_.SetStatus(StatusNFeEngine::stIdle);
}

void DFeWebService::VerificarValidadeCertificado(const ClientCertificate& c) const {
  if (!c.cert) return;
  // A positive comparison means the expiry date is still in the future.
  if (X509_cmp_current_time(X509_get0_notAfter(c.cert)) > 0) return;
  std::tm tm{};
  ASN1_TIME_to_tm(X509_get0_notAfter(c.cert), &tm);
  // The expiry is in UTC and is converted to local time for the dd/mm/yyyy message.
  const std::time_t utc = timegm(&tm);
  localtime_r(&utc, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%d/%m/%Y", &tm);
  throw EDFeException(std::string("Data de Validade do Certificado já expirou: ") + buf);
}

void DFeWebService::EnviarDados() {
  ClientCertificate certificado;
  if (contexto_.CertificadoCliente(certificado) && contexto_.Settings.VerificarValidade)
    VerificarValidadeCertificado(certificado);
  std::string envio = EnvelopeSoap;
  // The XML declaration is added only for XML or unset content types, and only when the envelope
  // holds no signature.
  if ((MimeType.empty() || MimeType.find("xml") != std::string::npos) && !contemSemCaixa(envio, "<signature"))
    envio = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + envio;

  const auto& hooks = contexto_.Hooks;
  for (;;) {
    RequisicaoEnviada = true;
    try {
      if (hooks.OnTransmit) {
        std::string resposta;
        int http = 0, interno = 0;
        hooks.OnTransmit(envio, URL, SoapAction, MimeType, resposta, http, interno);
        RetornoWS = std::move(resposta);
        HttpCode = http;
        if (interno != 0) throw ETransportFailure("Erro ao Transmitir", interno, http, RetornoWS);
      } else {
        HttpRequest req{URL, SoapAction, MimeType, envio, AuthorizationHeader, ValidateReturnCode};
        HttpResponse r = contexto_.Transporte.Enviar(contexto_.SSL, certificado, req);
        RetornoWS = std::move(r.Body);
        HttpCode = static_cast<int>(r.HttpCode);
      }
      return;
    } catch (const ETransportFailure& f) {
      RetornoWS = f.Body;
      HttpCode = static_cast<int>(f.HttpCode);
      // RequisicaoEnviada tells the caller whether the request may have reached the server.
      RequisicaoEnviada = !FalhaAntesDoEnvio(f.InternalCode);
      bool tratado = false, retentar = false;
      if (hooks.OnTransmitError)
        hooks.OnTransmitError(HttpCode, f.InternalCode, SoapAction, EnvelopeSoap, URL, tratado, retentar);
      // The loop repeats only while OnTransmitError asks for a retry. A timeout raises even when
      // the hook marked it as handled.
      if (retentar) continue;
      if (f.InternalCode == kErroTimeOut) throw EDFeException("Connection Time Out");
      if (tratado) return;
      if (hooks.OnTransmit) throw EDFeException("Erro ao Transmitir");
      throw;
    }
  }
}

void DFeWebService::ExtrairRetWS() {
  RetWS = ExtrairResultado(RetornoWS, ElementosResultado());
  if (RetWS.empty())
    throw EDFeException("Erro ao obter resposta do webservice." + (RetornoWS.empty() ? "" : "\r\n" + RetornoWS));
}

void DFeWebService::SalvarEnvio() {
  prefixo_ = GerarPrefixoArquivo();
  const auto& s = contexto_.Settings;
  // The prefix is taken once per send, so both saved files share it.
  if (s.SalvarGeral) contexto_.Gravar(prefixo_ + "-" + ArqEnv + ".xml", DadosMsg);
  if (s.SalvarWebServices) contexto_.Gravar(prefixo_ + "-" + ArqEnv + "-soap.xml", EnvelopeSoap);
}

void DFeWebService::SalvarResposta() {
  const auto& s = contexto_.Settings;
  const std::string prefixo = GerarPrefixoResposta();
  if (s.SalvarGeral && !RetWS.empty()) contexto_.Gravar(prefixo + "-" + ArqResp + ".xml", RetWS);
  // Empty replies are not saved.
  if (s.SalvarWebServices && !RetornoWS.empty()) contexto_.Gravar(prefixo + "-" + ArqResp + "-soap.xml", RetornoWS);
}

} // namespace pravex::webservices
