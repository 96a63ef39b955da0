/*
 * Queries the situation of one document by its access key and folds the answer into the engine.
 * setNFeChave must run first: the key's digits choose the serving state and model, and an empty
 * key stops DefinirDadosMsg. TratarResposta copies the parsed answer into the public fields and
 * picks which protocol to report. On a confirmed or cancelled status it updates the matching
 * loaded document through AtualizarNota and writes files through Salvar. RetNFeDFe is built only
 * when that document holds an nfeProc and the answer carries events.
 */
#include "engine/webservices/NFeConsulta.h"

#include "engine/NFeEngine.h"
#include "engine/core/DeclaracaoXml.h"
#include "engine/core/DocumentoFiscal.h"
#include "engine/core/EDFeException.h"
#include "engine/documents/NotasFiscais.h"
#include "engine/key/ChaveAcesso.h"
#include "engine/webservices/CodigosStatus.h"
#include "engine/webservices/ProcNFeXml.h"
#include "engine/webservices/ProtocoloNota.h"
#include "engine/webservices/RespostaXml.h"
#include "engine/webservices/UFs.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace pravex::webservices {
namespace {

// Event types treated as cancellation when TratarResposta picks the protocol to report; every
// other type is passed over there.
bool EventoCancelamento(const ProcEventoNFe& e) { return e.tpEvento == "110111" || e.tpEvento == "110112"; }

// The nfeProc element of a document text, without the declaration.
std::string ElementoNfeProc(const std::string& xml) {
  // Finds the first opening tag and the last closing tag, so a nested nfeProc stays inside the
  // cut. A missing or reversed pair gives an empty string, which TratarResposta reads as no
  // nfeProc.
  const auto inicio = xml.find("<nfeProc");
  const auto fim = xml.rfind("</nfeProc>");
  if (inicio == std::string::npos || fim == std::string::npos || fim < inicio) return {};
  // 10 is the length of "</nfeProc>", so the closing tag is kept. With the opening at 40 and the
  // closing at 500, the cut is 470 characters and ends at 509.
  return xml.substr(inicio, fim + 10 - inicio);
}

} // namespace

NFeConsulta::NFeConsulta(WebServiceContext& contexto, NotasFiscais* notas) : NFeWebService(contexto), notas_(notas) {
  Layout = LayOut::LayNfeConsulta;
  Status = StatusNFeEngine::stNFeConsulta;
  ArqEnv = "ped-sit";
  ArqResp = "sit";
}

void NFeConsulta::setNFeChave(const std::string& chave) {
  // Spaces and punctuation are dropped before the check, so a key typed in groups is accepted. An
  // empty argument skips the check and stores an empty key, which DefinirDadosMsg later refuses.
  const std::string digitos = SomenteNumeros(chave);
  if (!chave.empty() && !ValidarChave(digitos)) throw EDFeException("Chave \"" + chave + "\" inválida.");
  NFeChave_ = digitos;
}

void NFeConsulta::Clear() {
  NFeWebService::Clear();
  versao.clear();
  // Resets to homologation, the header's default, not to the configured environment.
  TpAmb = taHomologacao;
  verAplic.clear();
  cStat = 0;
  XMotivo.clear();
  cUF = 0;
  Protocolo.clear();
  DhRecbto = {};
  protNFe = {};
  retCancNFe = {};
  procEventoNFe.clear();
  RetNFeDFe.clear();
}

std::string NFeConsulta::UFServico() const {
  const TpEmis forma = contexto_.Settings.FormaEmissao;
  // Under SVC contingency the base service picks the state. Otherwise the state comes from the
  // key's digits, so a query for another state's document goes to that state.
  if (forma == teSVCAN || forma == teSVCRS) return NFeWebService::UFServico();
  return CUFtoUF(ExtrairUFChave(NFeChave_));
}

int NFeConsulta::ModeloServico() const { return ExtrairModeloChave(NFeChave_); }

pravex::TpAmb NFeConsulta::AmbienteServico() const {
  // The first loaded document's environment wins over the configuration. With no list, or an empty
  // one, the configured environment is used.
  return notas_ && notas_->Count() > 0 ? notas_->Items(0).NFe.ide.tpAmb : contexto_.Settings.Ambiente;
}

void NFeConsulta::DefinirDadosMsg() {
  // The same message setNFeChave raises, here with an empty key in it.
  if (NFeChave_.empty()) throw EDFeException("Chave \"\" inválida.");
  DadosMsg = "<consSitNFe xmlns=\"" + std::string(kNameSpaceNFe) + "\" versao=\"" + VersaoServico + "\"><tpAmb>" +
             (AmbienteServico() == taProducao ? "1" : "2") + "</tpAmb><xServ>CONSULTAR</xServ><chNFe>" + NFeChave_ +
             "</chNFe></consSitNFe>";
}

bool NFeConsulta::TratarResposta() {
  ExtrairRetWS();
  const RetConsSitNFe r = LerRetConsSitNFe(RetWS);
  versao = r.versao;
  TpAmb = r.tpAmb;
  verAplic = r.verAplic;
  cStat = r.cStat;
  XMotivo = r.xMotivo;
  cUF = r.cUF;
  protNFe = r.protNFe;
  retCancNFe = r.retCancNFe;
  procEventoNFe = r.procEventoNFe;
  Msg = XMotivo;

  // Searches in reverse, so of several cancellation events the last one in the answer is used.
  const auto cancelamento = std::find_if(procEventoNFe.rbegin(), procEventoNFe.rend(), EventoCancelamento);
  // Priority order: a retCancNFe block, then the last cancellation event, then the authorization
  // protocol. Only this last branch keeps the answer's own reason when the protocol carries none.
  if (retCancNFe.presente) {
    Protocolo = retCancNFe.nProt;
    DhRecbto = retCancNFe.dhRecbto;
    Msg = retCancNFe.xMotivo;
  } else if (cancelamento != procEventoNFe.rend()) {
    Protocolo = cancelamento->nProt;
    DhRecbto = cancelamento->dhRegEvento;
    Msg = cancelamento->xMotivo;
  } else {
    Protocolo = protNFe.nProt;
    DhRecbto = protNFe.dhRecbto;
    if (!protNFe.xMotivo.empty()) Msg = protNFe.xMotivo;
  }

  // Any other status ends here: no document is touched and nothing is saved.
  const bool sucesso = CstatConfirmada(cStat) || CstatCancelada(cStat);
  if (!sucesso) return false;
  NotaFiscal* nota = LocalizarNota(notas_, NFeChave_);
  // With no loaded document for this key, nota is null and atualizada is false, yet Salvar still
  // runs.
  const bool atualizada = nota && AtualizarNota(*nota, r);
  // Only a document that holds its nfeProc can carry the events along.
  if (const std::string nfeProc = nota ? ElementoNfeProc(nota->XMLOriginal()) : std::string();
      !nfeProc.empty() && !r.XMLEventos.empty())
    RetNFeDFe = std::string(kDeclaracaoUTF8) + "<NFeDFe><procNFe versao=\"" + versao + "\">" + nfeProc + "</procNFe>" +
                r.XMLEventos + "</NFeDFe>";
  Salvar(nota, atualizada);
  return true;
}

bool NFeConsulta::AtualizarNota(NotaFiscal& nota, const RetConsSitNFe& r) {
  // cStat was already copied from the answer by TratarResposta, so this reads the answer's status.
  const bool cancelada = CstatCancelada(cStat);
  // Updating needs a returned protocol with its XML. A cancelled document is updated only when the
  // settings allow it.
  const bool atualizar =
      r.temProtNFe && !r.protNFe.XML.empty() && (!cancelada || contexto_.Settings.AtualizarXMLCancelado);
  // The digest check runs before any field of the document changes.
  if (atualizar && contexto_.Settings.ValidarDigest) VerificarDigest(nota, r.protNFe.digVal, true);
  pravex::ProcNFe& proc = nota.NFe.procNFe;
  // For a cancelled document, the protocol fields come from the values TratarResposta chose, which
  // may be the cancellation's. The XML is then regenerated from them.
  if (atualizar && cancelada) {
    proc.tpAmb = TpAmb;
    proc.verAplic = verAplic;
    proc.chNFe = NFeChave_;
    proc.dhRecbto = DhRecbto;
    proc.nProt = Protocolo;
    proc.digVal = r.protNFe.digVal;
    proc.xMotivo = XMotivo;
    proc.cStat = cStat;
    nota.GerarXML();
  } else if (atualizar) {
    CopiarProtocolo(r.protNFe, proc);
    std::string protocolo = r.protNFe.XML;
    // Single quotes become double quotes before the protocol is joined to the document's XML.
    std::replace(protocolo.begin(), protocolo.end(), '\'', '"');
    // The signed XML is preferred as the base. The answer's versao is used, or the service version
    // when the answer has none.
    nota.setXMLOriginal(
        GerarXMLProcNFe(nota.XMLAssinado().empty() ? nota.XMLOriginal() : nota.XMLAssinado(), protocolo,
                        versao.empty() ? VersaoServico : versao));
  }
  // Set whether or not anything else was updated, so every call leaves the answer's status on the
  // document.
  proc.cStat = cStat;
  return atualizar;
}

void NFeConsulta::Salvar(NotaFiscal* nota, bool atualizada) {
  // Without the document list there are no file settings, so nothing is written.
  if (!notas_) return;
  const auto& arquivos = notas_->Engine().Configuracoes().Arquivos();
  if (!arquivos.Salvar) return;
  // The combined NFeDFe file and the protocolled document are written only for a document this
  // query updated.
  if (nota && atualizada) {
    if (!RetNFeDFe.empty())
      notas_->Engine().Gravar(NFeChave_ + "-NFeDFe.xml", RetNFeDFe, nota->CalcularPathArquivo());
    SalvarNotaProtocolada(*nota);
  }
  // Events are saved only when both asked for and allowed, and not when a loaded document was left
  // unchanged. With no loaded document at all, they are still saved.
  if (!ExtrairEventos || !arquivos.SalvarEvento || (nota && !atualizada)) return;
  for (const ProcEventoNFe& e : procEventoNFe) {
    if (e.XML.empty()) continue;
    char sequencia[8];
    // Two-digit sequence: 1 becomes "01". A name therefore reads: type digits, then key, then
    // "01".
    std::snprintf(sequencia, sizeof sequencia, "%02d", e.nSeqEvento);
    const std::string nome = SomenteNumeros(e.tpEvento) + NFeChave_ + sequencia + "-procEventoNFe.xml";
    notas_->Engine().Gravar(nome, std::string(kDeclaracaoUTF8) + e.XML, arquivos.GetPathEvento(e.tpEvento));
  }
}

std::string NFeConsulta::GerarMsgLog() const {
  // A null date prints as empty text instead of being formatted.
  auto data = [](const DateTime& d) { return d.isNull() ? std::string() : FormatarDataHora(d); };
  return "Versão Layout: " + versao + "\r\n" +
         "Identificador: " + NFeChave_ + "\r\n" +
         "Ambiente: " + (TpAmb == taProducao ? "1" : "2") + "\r\n" +
         "Versão Aplicativo: " + verAplic + "\r\n" +
         "Status Código: " + std::to_string(cStat) + "\r\n" +
         "Status Descrição: " + XMotivo + "\r\n" +
         "UF: " + CUFtoUF(cUF) + "\r\n" +
         "Chave Acesso: " + NFeChave_ + "\r\n" +
         "Recebimento: " + data(DhRecbto) + "\r\n" +
         "Protocolo: " + Protocolo + "\r\n" +
         "Digest Value: " + protNFe.digVal + "\r\n";
}

} // namespace pravex::webservices
