/*
 * Sends the engine's batch of events and matches the answers back to them. DefinirURL refuses an
 * empty batch and, under SVC contingency, the operations that SVC does not register.
 * DefinirDadosMsg copies the batch into envio_, signs each event separately in Assinar, checks the
 * batch and each detail in Validar, then writes the signed Id and time back to the caller's batch.
 * TratarResposta parses the answer and reads envio_ as DefinirDadosMsg left it. For each sent
 * event, TratarEvento stores the result on the caller's item and composes and saves the
 * procEventoNFe of a registered event.
 */
#include "engine/webservices/NFeEnvEvento.h"

#include "engine/NFeEngine.h"
#include "engine/core/DeclaracaoXml.h"
#include "engine/core/DocumentoFiscal.h"
#include "engine/core/EDFeException.h"
#include "engine/key/ChaveAcesso.h"
#include "engine/schema/ValidadorSchema.h"
#include "engine/webservices/ContingenciaSVC.h"
#include "engine/webservices/RespostaXml.h"
#include "engine/webservices/RetornoAutorizacao.h"
#include "engine/webservices/UFs.h"

#include <filesystem>

namespace pravex::webservices {
namespace {

RetInfEvento LerRetInfEvento(const xmlNode* ret) {
  // Fields are read from the infEvento child, not from the retEvento element itself.
  const xmlNode* inf = xml::child(ret, "infEvento");
  RetInfEvento r;
  r.Id = xml::attribute(inf, "Id");
  r.tpAmb = Ambiente(inf);
  r.verAplic = Texto(inf, "verAplic");
  r.cOrgao = Inteiro(inf, "cOrgao");
  r.cStat = Inteiro(inf, "cStat");
  r.xMotivo = Texto(inf, "xMotivo");
  r.chNFe = Texto(inf, "chNFe");
  r.tpEvento = Texto(inf, "tpEvento");
  r.xEvento = Texto(inf, "xEvento");
  r.nSeqEvento = Inteiro(inf, "nSeqEvento");
  r.CNPJDest = Texto(inf, "CNPJDest");
  r.emailDest = Texto(inf, "emailDest");
  r.dhRegEvento = DataHora(inf, "dhRegEvento");
  r.nProt = Texto(inf, "nProt");
  return r;
}

} // namespace

RetEventoNFe LerRetEnvEvento(const std::string& xml) {
  // Raises with this prefix when the text is not XML.
  xml::DocPtr doc = xml::parseUntrusted(xml, "Erro ao ler o retorno do evento: ");
  const xmlNode* ret = RaizResposta(doc.get(), "retEnvEvento");
  RetEventoNFe r;
  r.idLote = Texto(ret, "idLote");
  r.tpAmb = Ambiente(ret);
  r.verAplic = Texto(ret, "verAplic");
  r.cOrgao = Inteiro(ret, "cOrgao");
  r.cStat = Inteiro(ret, "cStat");
  r.xMotivo = Texto(ret, "xMotivo");
  // The position j of a parsed answer is later used by TratarEvento to pick the raw retEvento text
  // at the same position.
  for (const xmlNode* evento : Filhos(ret, "retEvento")) r.retEvento.push_back(LerRetInfEvento(evento));
  return r;
}

namespace {

// The detEvento of a signed event as its own document: versao and the NF-e namespace on it.
std::string DetalheIsolado(const std::string& evento, const std::string& versao) {
  // If the opening tag is missing, the search for '>' starts at npos and also fails. The function
  // then returns an empty string, and the schema check receives empty text.
  const auto inicio = evento.find("<detEvento");
  const auto fimAbertura = evento.find('>', inicio);
  const auto fim = evento.find("</detEvento>");
  if (inicio == std::string::npos || fimAbertura == std::string::npos || fim == std::string::npos) return {};
  // The original attributes of detEvento are dropped and replaced by versao and the namespace, so
  // the fragment validates on its own.
  return "<detEvento versao=\"" + versao + "\" xmlns=\"" + std::string(kNameSpaceNFe) + "\">" +
         evento.substr(fimAbertura + 1, fim - fimAbertura - 1) + "</detEvento>";
}

// The versao attribute of an element's opening tag as written.
std::string VersaoDoElemento(const std::string& elemento, const std::string& padrao) {
  const auto fimAbertura = elemento.find('>');
  const auto inicio = elemento.find("versao=\"");
  // A versao found after the first '>' belongs to a child element, not to this tag, so the default
  // is used.
  if (inicio == std::string::npos || inicio > fimAbertura) return padrao;
  const auto fim = elemento.find('"', inicio + 8);
  // 8 is the length of versao=", so for versao="4.00" the substring starts at the 4 and stops
  // before the closing quote.
  return fim == std::string::npos ? padrao : elemento.substr(inicio + 8, fim - inicio - 8);
}

// The event as the operator knows it, for a refusal.
std::string_view NomeOperacao(TpEvento tipo) {
  switch (tipo) {
  case teCCe: return "A Carta de Correção";
  case teCancelamento: return "Cancelamento";
  case teEPEC: return "O EPEC";
  }
  // Other event types get an empty name.
  return {};
}

std::string Juntar(const std::vector<std::string>& linhas) {
  std::string r;
  // Joins the lines with CRLF, with none before the first line.
  for (const std::string& l : linhas) r += (r.empty() ? "" : "\r\n") + l;
  return r;
}

} // namespace

NFeEnvEvento::NFeEnvEvento(WebServiceContext& contexto, EventoNFe* eventos, NotasFiscais* notas)
    : NFeWebService(contexto), eventos_(eventos), notas_(notas) {
  Layout = LayOut::LayNFeEvento;
  Status = StatusNFeEngine::stNFeEvento;
  ArqEnv = "ped-eve";
  ArqResp = "eve";
}

void NFeEnvEvento::Clear() {
  NFeWebService::Clear();
  cStat = 0;
  xMotivo.clear();
  TpAmb = taHomologacao;
  EventoRetorno = {};
}

const InfEvento* NFeEnvEvento::PrimeiroEvento() const {
  // Only the first event decides the state, model and environment for the whole batch.
  return eventos_ && !eventos_->Evento.empty() ? &eventos_->Evento.front().InfEvento : nullptr;
}

std::string NFeEnvEvento::UFServico() const {
  // An event addressed to the national body goes to AN, whatever the emission form.
  if (PrimeiroEvento() && PrimeiroEvento()->cOrgao == kOrgaoAN) return "AN";
  const TpEmis forma = contexto_.Settings.FormaEmissao;
  // Under SVC contingency, or with no event, the base chooses. Otherwise the state comes from the
  // first event's key.
  if (forma == teSVCAN || forma == teSVCRS || !PrimeiroEvento()) return NFeWebService::UFServico();
  return CUFtoUF(ExtrairUFChave(SomenteNumeros(PrimeiroEvento()->chNFe)));
}

int NFeEnvEvento::ModeloServico() const {
  return PrimeiroEvento() ? ExtrairModeloChave(SomenteNumeros(PrimeiroEvento()->chNFe))
                          : NFeWebService::ModeloServico();
}

pravex::TpAmb NFeEnvEvento::AmbienteServico() const {
  return PrimeiroEvento() ? PrimeiroEvento()->tpAmb : NFeWebService::AmbienteServico();
}

void NFeEnvEvento::DefinirURL() {
  // Checked first, since every later step reads the first event.
  if (!PrimeiroEvento()) throw EDFeException("ERRO: Nenhum Evento adicionado ao Lote");
  // Refused here, before anything is signed or sent: SVC registers cancellations only.
  if (PrimeiroEvento()->cOrgao != kOrgaoAN)
    for (const ItemEvento& item : eventos_->Evento)
      if (const std::string recusa =
              RecusaForaDaSVC(contexto_.Settings.FormaEmissao, NomeOperacao(item.InfEvento.tpEvento));
          !recusa.empty())
        throw EDFeException(recusa);
  NFeWebService::DefinirURL();
}

void NFeEnvEvento::DefinirDadosMsg() {
  // envio_ is rebuilt on each run, so events from a previous send do not remain.
  envio_.Clear();
  envio_.idLote = eventos_->idLote;
  envio_.versao = VersaoServico;
  envio_.Opcoes = eventos_->Opcoes;
  // Only InfEvento is copied. The signed XML and the results start empty and are filled later by
  // Assinar and TratarResposta.
  for (const ItemEvento& item : eventos_->Evento) envio_.Evento.push_back({item.InfEvento, {}, {}, {}, {}});
  envio_.GerarXML();
  // Alerts from generation stop the send before anything is signed.
  if (!envio_.Alertas().empty())
    throw EDFeException("Falha na validação dos dados do Evento: " + Juntar(envio_.Alertas()));
  // Signing fills DadosMsg and each XMLAssinado, which Validar reads, so these two steps cannot
  // swap places.
  Assinar();
  Validar();
  // The Id and the moment as they were written and signed.
  for (std::size_t i = 0; i < envio_.Evento.size(); ++i) {
    // Indices line up because envio_ was filled from eventos_ in the same order.
    eventos_->Evento[i].InfEvento.Id = envio_.Evento[i].InfEvento.Id;
    eventos_->Evento[i].InfEvento.dhEvento = envio_.Evento[i].InfEvento.dhEvento;
  }
}

void NFeEnvEvento::Assinar() {
  const std::string& lote = envio_.XmlEnvio();
  // Keeps, as generated, the envEvento opening tag and everything before the first event, such as
  // idLote.
  const std::string cabecalho = lote.substr(0, lote.find("<evento "));
  std::string eventos;
  const std::vector<std::string> recortados = RecortarElementos(lote, "evento");
  // Bounded by both counts, so an extra cut or an extra item is skipped rather than read out of
  // range.
  for (std::size_t i = 0; i < recortados.size() && i < envio_.Evento.size(); ++i) {
    try {
      // Each evento is signed alone, with infEvento as the signed element, and its declaration is
      // removed so the pieces can be concatenated.
      envio_.Evento[i].XMLAssinado = RemoverDeclaracaoXml(contexto_.SSL.Assinar(recortados[i], "evento", "infEvento"));
    } catch (const EDFeException& e) {
      throw EDFeException(std::string("Falha ao assinar o Envio de Evento ") + e.what());
    }
    eventos += envio_.Evento[i].XMLAssinado;
  }
  // The batch is reassembled from the signed pieces; the generated, unsigned events are not sent.
  DadosMsg = cabecalho + eventos + "</envEvento>";
}

void NFeEnvEvento::Validar() {
  const std::string pasta = contexto_.Settings.PathSchemas;
  // The version text of the service selects which schema files are looked up.
  const double versao = schema::LerVersao(VersaoServico);
  std::string mensagem;
  // The whole batch is checked first; the per-event checks then reuse mensagem.
  if (!schema::Validar(DadosMsg, schemas_.Localizar(pasta, "envEvento", versao), mensagem))
    throw EDFeException("Falha na validação da Mensagem do Evento: " + mensagem);
  for (const ItemEvento& item : envio_.Evento) {
    // Each detail schema is named "e" plus the code of the event type.
    const std::string base = "e" + std::string(DescricaoEvento(item.InfEvento.tpEvento).codigo);
    const std::string arquivo = schemas_.Localizar(pasta, base, versao);
    // The detail is cut from the signed event, so what is checked is exactly what was signed.
    const std::string detalhe = DetalheIsolado(item.XMLAssinado, VersaoServico);
    if (!schema::Validar(detalhe, arquivo, mensagem))
      throw EDFeException("Falha na validação dos dados do Evento: " + mensagem);
  }
}

bool NFeEnvEvento::TratarResposta() {
  ExtrairRetWS();
  EventoRetorno = LerRetEnvEvento(RetWS);
  cStat = EventoRetorno.cStat;
  xMotivo = EventoRetorno.xMotivo;
  TpAmb = EventoRetorno.tpAmb;
  Msg = xMotivo;
  // Raw retEvento texts, kept so each answer can be copied verbatim into its procEventoNFe.
  const std::vector<std::string> respostas = RecortarElementos(RetWS, "retEvento");
  // Pairs the sent copy with the caller's item by position; the matching answer is then found by
  // key inside TratarEvento.
  for (std::size_t i = 0; i < envio_.Evento.size() && i < eventos_->Evento.size(); ++i)
    TratarEvento(envio_.Evento[i], eventos_->Evento[i], respostas);
  return cStat == 128;
}

void NFeEnvEvento::TratarEvento(ItemEvento& enviado, ItemEvento& original, const std::vector<std::string>& respostas) {
  const std::string chave = SomenteNumeros(enviado.InfEvento.chNFe);
  for (std::size_t j = 0; j < EventoRetorno.retEvento.size(); ++j) {
    const RetInfEvento& r = EventoRetorno.retEvento[j];
    // The key matches; of two events of one key, the one with the same sequence.
    if (r.chNFe != chave || (r.nSeqEvento != 0 && r.nSeqEvento != enviado.InfEvento.nSeqEvento)) continue;
    // The answer and the signed XML are stored even when the event was not registered.
    original.RetInfEvento = r;
    original.XMLAssinado = enviado.XMLAssinado;
    // A refused event, or an answer with no raw text at that position, ends here without a
    // procEventoNFe.
    if (!EventoRegistrado(r.cStat) || j >= respostas.size()) return;
    const std::vector<std::string> infResposta = RecortarElementos(respostas[j], "infEvento");
    if (infResposta.empty()) return;
    // The signed event is followed by the answer's infEvento, under a retEvento that carries the
    // answer's own versao, or the service version when it has none.
    const std::string procEvento = "<procEventoNFe versao=\"" + VersaoServico + "\" xmlns=\"" +
                                   std::string(kNameSpaceNFe) + "\">" + enviado.XMLAssinado +
                                   "<retEvento versao=\"" + VersaoDoElemento(respostas[j], VersaoServico) + "\">" + infResposta.front() +
                                   "</retEvento></procEventoNFe>";
    // The stored XML carries the declaration, while the saved file gets procEvento without it.
    original.RetInfEvento.XML = std::string(kDeclaracaoUTF8) + procEvento;
    const std::string nome = SalvarProcEvento(enviado, procEvento);
    original.RetInfEvento.NomeArquivo = nome;
    original.NomeArquivo = nome;
    // Mirrored into the parsed answer so both views hold the same XML and file name.
    EventoRetorno.retEvento[j].XML = original.RetInfEvento.XML;
    EventoRetorno.retEvento[j].NomeArquivo = nome;
    // Only the first matching answer is used.
    return;
  }
}

std::string NFeEnvEvento::SalvarProcEvento(const ItemEvento& evento, const std::string& procEvento) {
  // With no list, or with saving turned off, the name is empty, and the caller stores it as is.
  if (!notas_) return {};
  NFeEngine& engine = notas_->Engine();
  const ArquivosConfNFe& arquivos = engine.Configuracoes().Arquivos();
  if (!arquivos.SalvarEvento) return {};
  const InfEvento& primeiro = envio_.Evento.front().InfEvento;
  // The folder follows the type of the batch's first event and the sending CNPJ.
  const std::string pasta = arquivos.GetPathEvento(std::string(DescricaoEvento(primeiro.tpEvento).codigo),
                                                   SomenteNumeros(evento.InfEvento.CNPJ));
  // The file is named after the digits of the event Id.
  const std::string nome = (std::filesystem::path(pasta) / (SomenteNumeros(evento.InfEvento.Id) + "-procEventoNFe.xml")).string();
  // A failed write gives an empty name.
  if (!engine.Gravar(nome, procEvento)) return {};
  return nome;
}

std::string NFeEnvEvento::GerarMsgLog() const {
  return "Versão Layout: " + VersaoServico + "\r\n" +
         "Ambiente: " + (TpAmb == taProducao ? "1" : "2") + "\r\n" +
         "Versão Aplicativo: " + EventoRetorno.verAplic + "\r\n" +
         "Status Código: " + std::to_string(cStat) + "\r\n" +
         "Status Descrição: " + xMotivo + "\r\n";
}

} // namespace pravex::webservices
