/*
 * Queries the receipt of an asynchronous batch and applies the returned protocols to the bound
 * documents. Executar validates Recibo, then ConsultarRecibo waits, asks and asks again while the
 * batch is still in processing. Meanwhile consultando_ keeps FinalizarServico from running its
 * base step. The flag, HeaderElement and the idle status are restored whether the query ends
 * normally or throws. Once the batch is processed, TratarProtocolos attaches each protNFe to its
 * document and lists the unconfirmed ones. Clear undoes the previous answer's protocols on the
 * documents before emptying the fields.
 */
#include "engine/webservices/NFeRetRecepcao.h"

#include "engine/core/EDFeException.h"
#include "engine/documents/NotasFiscais.h"
#include "engine/webservices/CodigosStatus.h"
#include "engine/webservices/ProtocoloNota.h"
#include "engine/webservices/UFs.h"

#include <algorithm>

namespace pravex::webservices {

NFeRetRecepcao::NFeRetRecepcao(WebServiceContext& contexto, NotasFiscais* notas)
    : NFeServicoLote(contexto, notas) {
  Layout = LayOut::LayNfeRetAutorizacao;
  Status = StatusNFeEngine::stNFeRetRecepcao;
  ArqEnv = "ped-rec";
  ArqResp = "pro-rec";
}

void NFeRetRecepcao::Clear() {
  // Must run before NFeRetorno is reset, since it is the only record of which documents the last
  // answer touched; each document keeps its tpAmb.
  for (const ProtNFe& p : NFeRetorno.ProtDFe)
    if (NotaFiscal* nota = LocalizarNota(notas_, p.chNFe)) LimparProtocolo(nota->NFe.procNFe);
  NFeWebService::Clear();
  versao.clear();
  TpAmb = taHomologacao;
  verAplic.clear();
  cStat = 0;
  xMotivo.clear();
  cUF = 0;
  cMsg.clear();
  xMsg.clear();
  ChaveNFe.clear();
  Protocolo.clear();
  NFeRetorno = {};
}

void NFeRetRecepcao::DefinirDadosMsg() {
  // The environment comes from the configuration, not from the documents.
  DadosMsg = "<consReciNFe xmlns=\"" + std::string(kNameSpaceNFe) + "\" versao=\"" + VersaoServico + "\"><tpAmb>" +
             (contexto_.Settings.Ambiente == taProducao ? "1" : "2") + "</tpAmb><nRec>" + Recibo +
             "</nRec></consReciNFe>";
}

// True only for a processed batch; a batch still in processing returns false here and
// ConsultarRecibo asks again.
bool NFeRetRecepcao::TratarResposta() {
  ExtrairRetWS();
  NFeRetorno = LerRetConsReciNFe(RetWS);
  versao = NFeRetorno.versao;
  TpAmb = NFeRetorno.tpAmb;
  verAplic = NFeRetorno.verAplic;
  cStat = NFeRetorno.cStat;
  cUF = NFeRetorno.cUF;
  xMotivo = NFeRetorno.xMotivo;
  cMsg = NFeRetorno.cMsg;
  xMsg = NFeRetorno.xMsg;
  Msg = xMotivo;
  return ClasseDoStatus(cStat) == ClasseStatus::LoteProcessado;
}

void NFeRetRecepcao::FinalizarServico() {
  if (!consultando_) NFeWebService::FinalizarServico();
}

bool NFeRetRecepcao::Executar() {
  // The receipt names the saved files: only what the authority may send as a receipt number.
  if (Recibo.empty() || Recibo.find_first_not_of("0123456789") != std::string::npos) {
    const std::string erro = "Recibo inválido: " + Recibo;
    if (!contexto_.GerarLog("ERRO: " + erro)) throw EDFeException(erro);
    return false;
  }
  // HeaderElement is put back after the query on both the normal and the throwing exit.
  const std::string cabecalho = HeaderElement;
  consultando_ = true;
  bool autorizado = false;
  try {
    autorizado = ConsultarRecibo();
  } catch (...) {
    consultando_ = false;
    HeaderElement = cabecalho;
    contexto_.SetStatus(StatusNFeEngine::stIdle);
    throw;
  }
  consultando_ = false;
  HeaderElement = cabecalho;
  contexto_.SetStatus(StatusNFeEngine::stIdle);
  return autorizado;
}

bool NFeRetRecepcao::ConsultarRecibo() {
  contexto_.LerConfiguracao();
  const WebServiceSettings& s = contexto_.Settings;
  contexto_.SetStatus(StatusNFeEngine::stNFeRetRecepcao);
  contexto_.Aguardar(s.AguardarConsultaRet);
  NFeWebService::Executar();
  // One request plus up to Tentativas more: with Tentativas 3 at most 4 requests. Each wait is at
  // least 1000, so an interval of 0 or 500 becomes 1000.
  for (int tentativas = 0;
       ClasseDoStatus(cStat) == ClasseStatus::LoteEmProcessamento && tentativas < s.Tentativas; ++tentativas) {
    contexto_.Aguardar(std::max(1000, s.IntervaloTentativas));
    NFeWebService::Executar();
  }
  // Still in processing after the last try, or any other status, returns false without touching
  // the documents.
  if (ClasseDoStatus(cStat) != ClasseStatus::LoteProcessado) return false;
  try {
    return TratarProtocolos();
  } catch (const EDFeException& e) {
    if (!contexto_.GerarLog(std::string("ERRO: ") + e.what())) throw;
    return false;
  }
}

bool NFeRetRecepcao::TratarProtocolos() {
  // A protocol whose chNFe matches no bound document is skipped.
  for (const ProtNFe& p : NFeRetorno.ProtDFe)
    AnexarProtocolo(notas_, p, contexto_.Settings.ValidarDigest, VersaoServico);
  if (!NFeRetorno.ProtDFe.empty()) {
    // The summary fields take the first protocol's values, so cStat now holds that document's
    // status instead of the batch's.
    const ProtNFe& primeiro = NFeRetorno.ProtDFe.front();
    ChaveNFe = primeiro.chNFe;
    Protocolo = primeiro.nProt;
    cStat = primeiro.cStat;
    Msg = primeiro.xMotivo;
  }
  bool algumaAutorizada = false;
  std::string naoConfirmadas;
  // Every bound document is checked, not only those in this answer; an unconfirmed note 12 with
  // status 539 adds "12->539-" followed by its message.
  for (int i = 0; notas_ && i < notas_->Count(); ++i) {
    const NotaFiscal& nota = notas_->Items(i);
    if (nota.Confirmada()) {
      algumaAutorizada = true;
      continue;
    }
    naoConfirmadas += std::to_string(nota.NFe.ide.nNF) + "->" + std::to_string(nota.cStat()) + "-" + nota.Msg() + "\r\n";
  }
  if (!naoConfirmadas.empty()) Msg += "\r\nNota(s) não confirmadas:\r\n" + naoConfirmadas;
  // True when at least one document is confirmed, even if others were not.
  return algumaAutorizada;
}

std::string NFeRetRecepcao::GerarMsgLog() const {
  return "Versão Layout: " + versao + "\r\n" +
         "Ambiente: " + (TpAmb == taProducao ? "1" : "2") + "\r\n" +
         "Versão Aplicativo: " + verAplic + "\r\n" +
         "Recibo: " + Recibo + "\r\n" +
         "Status Código: " + std::to_string(cStat) + "\r\n" +
         "Status Descrição: " + xMotivo + "\r\n" +
         "UF: " + CUFtoUF(cUF) + "\r\n" +
         "cMsg: " + cMsg + "\r\n" +
         "xMsg: " + xMsg + "\r\n";
}

} // namespace pravex::webservices
