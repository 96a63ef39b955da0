/*
 * Builds the enviNFe batch request from the bound documents and reads the authority's answer into
 * the public fields. DefinirURL forces synchronous sending for model 65, checks the batch size,
 * the lot number and the environment, and picks the layout before the base look-up.
 * DefinirDadosMsg reads the Layout and Sincrono that DefinirURL sets, so it relies on DefinirURL
 * having run first; it joins each document's NFe element and rejects an oversized message.
 * TratarResposta reads either the asynchronous receipt or the synchronous processing result, and
 * both paths fill the same status fields that GerarMsgLog formats.
 */
#include "engine/webservices/NFeRecepcao.h"

#include "engine/core/EDFeException.h"
#include "engine/documents/NotasFiscais.h"
#include "engine/webservices/CodigosStatus.h"
#include "engine/webservices/ProcNFeXml.h"
#include "engine/webservices/ProtocoloNota.h"
#include "engine/webservices/RespostaXml.h"
#include "engine/webservices/UFs.h"

#include <algorithm>
#include <cctype>

namespace pravex::webservices {
namespace {

// 500 × 1024, the 500 Kbytes named in the error; it is compared with a character count, not a byte
// count.
constexpr std::size_t kTamanhoMaximoDados = 512000;

// Characters, not bytes: the limit counts what the authority counts.
std::size_t Caracteres(const std::string& texto) {
  // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), so a multibyte character
  // counts once: "ção" is 5 bytes but 3 characters.
  return static_cast<std::size_t>(
      std::count_if(texto.begin(), texto.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// `nome` replaced by `novo` wherever it appears, letter case ignored.
std::string TrocarNome(std::string texto, const std::string& nome, const std::string& novo) {
  // Byte-by-byte comparison through std::tolower, so a match ignores letter case.
  auto igual = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  // The search restarts at the beginning after each replacement, so the loop ends only once no
  // occurrence is left; each call here replaces a name with one that does not contain it.
  for (auto it = std::search(texto.begin(), texto.end(), nome.begin(), nome.end(), igual); it != texto.end();
       it = std::search(texto.begin(), texto.end(), nome.begin(), nome.end(), igual)) {
    const auto pos = static_cast<std::size_t>(it - texto.begin());
    texto.replace(pos, nome.size(), novo);
  }
  return texto;
}

} // namespace

// The NFC-e rule is checked first, so a model 65 batch of 2 gets the NFC-e message, while a model
// 55 batch of 51 passes it and fails the 50 check; an empty batch passes both.
void VerificarLimiteLote(int modelo, int quantidade) {
  if (modelo == 65 && quantidade > 1)
    throw EDFeException("ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: " +
                        std::to_string(quantidade));
  if (quantidade > 50)
    throw EDFeException("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: " +
                        std::to_string(quantidade));
}

// ArqResp starts as "rec" and is chosen again in DefinirURL and in TratarRespostaSincrona.
NFeRecepcao::NFeRecepcao(WebServiceContext& contexto, NotasFiscais* notas) : NFeServicoLote(contexto, notas) {
  Layout = LayOut::LayNfeAutorizacao;
  Status = StatusNFeEngine::stNFeRecepcao;
  ArqEnv = "env-lot";
  ArqResp = "rec";
}

// Only the answer side is reset; Lote, Sincrono and Zipado keep their values.
void NFeRecepcao::Clear() {
  NFeWebService::Clear();
  versao.clear();
  TpAmb = taHomologacao;
  verAplic.clear();
  cStat = 0;
  xMotivo.clear();
  cUF = 0;
  dhRecbto = {};
  TMed = 0;
  Recibo.clear();
  Protocolo.clear();
  NFeRetorno = {};
  NFeRetornoSincrono = {};
}

void NFeRecepcao::DefinirURL() {
  // With no documents bound the count is 0, which passes the batch limit; each later read of
  // document 0 is guarded by quantidade > 0.
  const int quantidade = notas_ ? notas_->Count() : 0;
  // Model 65 is always sent synchronously whatever Sincrono held, and since Clear leaves Sincrono
  // alone the flag stays set afterwards.
  if (contexto_.Settings.ModeloDFCodigo == 65) Sincrono = true;
  VerificarLimiteLote(contexto_.Settings.ModeloDFCodigo, quantidade);
  // The lot names the saved files and travels as idLote (up to 15 digits).
  if (Lote.empty() || Lote.size() > 15 || Lote.find_first_not_of("0123456789") != std::string::npos)
    throw EDFeException("Número do lote inválido: " + Lote);
  // Only the first document's tpAmb is compared with the configured environment.
  if (quantidade > 0 && notas_->Items(0).NFe.ide.tpAmb != contexto_.Settings.Ambiente)
    throw EDFeException("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                        "(Configuracoes.WebServices.Ambiente)");
  // Version 3.10 and later, and any NFC-e, use the authorization layout; a 3.00 NF-e batch goes to
  // the older reception layout. Both values come from the first document when there is one.
  Layout = VersaoPedida() >= 3.10 || ModeloServico() == 65 ? LayOut::LayNfeAutorizacao : LayOut::LayNfeRecepcao;
  ArqResp = Sincrono ? "pro-lot" : "rec";
  NFeWebService::DefinirURL();
}

void NFeRecepcao::DefinirDadosMsg() {
  if (Zipado) throw EDFeException("Envio compactado do lote não disponível nesta versão");
  std::string documentos;
  for (int i = 0; notas_ && i < notas_->Count(); ++i) {
    const NotaFiscal& nota = notas_->Items(i);
    // Each document contributes its NFe element as signed, or as loaded when it has no signed XML;
    // a text without "<NFe xmlns" contributes nothing.
    documentos += RecortarNFe(nota.XMLAssinado().empty() ? nota.XMLOriginal() : nota.XMLAssinado());
  }
  // indSinc is written for the authorization layout, for NFC-e and for any version above 3.00; the
  // 1e-9 keeps a version of exactly 3.00 out.
  const bool comIndSinc =
      Layout == LayOut::LayNfeAutorizacao || ModeloServico() == 65 || VersaoPedida() > 3.00 + 1e-9;
  DadosMsg = "<enviNFe xmlns=\"" + std::string(kNameSpaceNFe) + "\" versao=\"" + VersaoServico + "\"><idLote>" +
             Lote + "</idLote>" + (comIndSinc ? std::string("<indSinc>") + (Sincrono ? "1" : "0") + "</indSinc>" : "") +
             documentos + "</enviNFe>";
  // Measured after assembly; the message gives whole kilobytes by integer division, so 600000
  // characters reports 585.
  if (const std::size_t tamanho = Caracteres(DadosMsg); tamanho > kTamanhoMaximoDados)
    throw EDFeException("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: " +
                        std::to_string(tamanho / 1024) + " Kbytes");
}

// In the asynchronous case success only means the batch was received: the receipt goes to Recibo,
// and the documents are untouched here.
bool NFeRecepcao::TratarResposta() {
  ExtrairRetWS();
  if (Sincrono) return TratarRespostaSincrona();
  NFeRetorno = LerRetEnviNFe(RetWS);
  versao = NFeRetorno.versao;
  TpAmb = NFeRetorno.tpAmb;
  verAplic = NFeRetorno.verAplic;
  cStat = NFeRetorno.cStat;
  xMotivo = NFeRetorno.xMotivo;
  cUF = NFeRetorno.cUF;
  dhRecbto = NFeRetorno.dhRecbto;
  TMed = NFeRetorno.tMed;
  Recibo = NFeRetorno.nRec;
  Msg = xMotivo;
  return ClasseDoStatus(cStat) == ClasseStatus::LoteRecebido;
}

bool NFeRecepcao::TratarRespostaSincrona() {
  // Both root names a synchronous answer may carry are renamed so the consultation reader accepts
  // the text.
  std::string texto = TrocarNome(RetWS, "retEnviNFe", "retConsSitNFe");
  texto = TrocarNome(texto, "retConsReciNFe", "retConsSitNFe");
  NFeRetornoSincrono = LerRetConsSitNFe(texto);
  const RetConsSitNFe& r = NFeRetornoSincrono;
  // A synchronous answer that only received the batch carries infRec like the asynchronous one.
  const RetEnviNFe recibo = LerRetEnviNFe(RetWS);
  versao = r.versao;
  TpAmb = r.tpAmb;
  verAplic = r.verAplic;
  cUF = r.cUF;
  dhRecbto = r.dhRecbto;
  TMed = recibo.tMed;
  // The receipt from infRec is preferred; otherwise the one read in the consultation shape is
  // used.
  Recibo = recibo.nRec.empty() ? r.nRec : recibo.nRec;
  // The document's own protocol status wins when one was read, so a rejected document shows its
  // own cStat and reason rather than the batch's.
  cStat = r.protNFe.cStat > 0 ? r.protNFe.cStat : r.cStat;
  xMotivo = r.protNFe.xMotivo.empty() ? r.xMotivo : r.protNFe.xMotivo;
  Msg = xMotivo;
  // A receipt means the batch was only received; the answer file is then named pro-rec, and
  // GerarPrefixoResposta uses the receipt instead of the lot.
  ArqResp = Recibo.empty() ? "pro-lot" : "pro-rec";
  // Received with a receipt counts as success, since the documents still await the receipt query;
  // otherwise only a processed batch with a confirmed protocol succeeds, and only then is the
  // protocol attached.
  if (ClasseDoStatus(r.cStat) == ClasseStatus::LoteRecebido && !Recibo.empty()) return true;
  if (ClasseDoStatus(r.cStat) != ClasseStatus::LoteProcessado || !CstatConfirmada(r.protNFe.cStat)) return false;
  Protocolo = r.protNFe.nProt;
  // Finds the document by chNFe, optionally checks its digest, rewrites it as nfeProc and saves
  // it.
  AnexarProtocolo(notas_, r.protNFe, contexto_.Settings.ValidarDigest, VersaoServico);
  return true;
}

std::string NFeRecepcao::GerarPrefixoResposta() const { return Sincrono && !Recibo.empty() ? Recibo : Lote; }

std::string NFeRecepcao::GerarMsgLog() const {
  // A null date prints as an empty field.
  auto data = [](const DateTime& d) { return d.isNull() ? std::string() : FormatarDataHora(d); };
  return "Versão Layout: " + versao + "\r\n" +
         "Ambiente: " + (TpAmb == taProducao ? "1" : "2") + "\r\n" +
         "Versão Aplicativo: " + verAplic + "\r\n" +
         "Status Código: " + std::to_string(cStat) + "\r\n" +
         "Status Descrição: " + xMotivo + "\r\n" +
         "UF: " + CUFtoUF(cUF) + "\r\n" +
         "Recibo: " + Recibo + "\r\n" +
         "Recebimento: " + data(dhRecbto) + "\r\n" +
         "Tempo Médio: " + std::to_string(TMed) + "\r\n";
}

} // namespace pravex::webservices
