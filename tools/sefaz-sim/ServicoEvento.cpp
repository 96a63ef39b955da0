// envEvento → retEnvEvento: the cancellation (110111) and the correction letter (110110) of notes
// the stand-in authorized. Each event is checked like a note: signature, detail schema, author
// against the key and the client certificate; then the note's state decides (unknown 217, already
// cancelled 218, wrong protocol 222, not authorized 580, repeated event 573, sequence above 20 594).
// An event dated in the future is refused by the rules of engine/rules (578).
// A registered event (135, or 155 under the "cancel-late" scenario) is remembered with the note.
// At SVC only the cancellation is taken. At the national environment (AN) only EPEC (110140,
// cOrgao 91, a key with tpEmis 4): registered once per key, 136 with a protocol.
#include "Servicos.h"

#include "engine/key/ChaveAcesso.h"
#include "engine/rules/EventRules.h"
#include "engine/schema/ListaSchemas.h"
#include "engine/schema/ValidadorSchema.h"
#include "engine/signature/DFeXmlSignLibXml2.h"
#include "engine/webservices/RespostaXml.h"
#include "engine/webservices/RetornoAutorizacao.h"
#include "engine/xml/SafeXml.h"

namespace pravex::sim {
namespace {

// Namespace written on retEnvEvento and on each procEventoNFe kept with a note.
const std::string kNFe = "http://www.portalfiscal.inf.br/nfe";

using webservices::Texto;

// Outcome for one event: cStat 135, 155 or 136 means registered and gets a protocol, and any other
// value is a rejection. xMotivo goes unchanged into that event's answer.
struct Avaliacao {
  int cStat = 0;
  std::string xMotivo;
};

// Substring search over each stored procEventoNFe text. A stored event matches only when it holds
// this exact tpEvento and this exact nSeqEvento as element text.
bool TemEvento(const Registro& r, const std::string& tpEvento, const std::string& nSeq) {
  for (const std::string& e : r.eventos)
    if (e.find("<tpEvento>" + tpEvento + "</tpEvento>") != std::string::npos &&
        e.find("<nSeqEvento>" + nSeq + "</nSeqEvento>") != std::string::npos)
      return true;
  return false;
}

// The authorization protocol number the stand-in gave the note.
std::string ProtocoloAutorizacao(const Registro& r) {
  // Takes the first nProt of the stored protNFe, and 7 is the length of "<nProt>": for
  // "<nProt>X</nProt>", inicio + 7 is the first character of X and fim - inicio - 7 is its length.
  // If either tag is missing the result is empty.
  const auto inicio = r.protNFe.find("<nProt>");
  const auto fim = r.protNFe.find("</nProt>");
  return inicio == std::string::npos || fim == std::string::npos ? std::string() : r.protNFe.substr(inicio + 7, fim - inicio - 7);
}

// Holds only references, so the store, the request and the schema folder must outlive it. That
// holds because the handler builds one per request.
class Avaliador {
public:
  Avaliador(Autorizacoes& estado, const Pedido& p, const std::string& pastaSchemas)
      : estado_(estado), p_(p), pastaSchemas_(pastaSchemas) {}

  // Checks run in this order and the first failure decides: signature, detail schema, author
  // against the key, author against the certificate, date rules, the place, then the note's state.
  // So a badly signed event for an unknown note gets 297, not 217.
  Avaliacao Avaliar(const xmlNode* inf, const std::string& texto) const {
    const std::string chave = Texto(inf, "chNFe");
    const std::string tpEvento = Texto(inf, "tpEvento");
    const std::string nSeq = Texto(inf, "nSeqEvento");
    // CNPJ is preferred when both are present. Any author shorter than 14 characters can never
    // equal the 14-character slice of the key, and gets 574.
    const std::string autor = Texto(inf, "CNPJ").empty() ? Texto(inf, "CPF") : Texto(inf, "CNPJ");
    xmlNode* det = xml::child(inf, "detEvento");
    std::string motivo;
    // The signature is verified over the raw text of this evento element cut from the body, not
    // over the parsed node.
    if (!assinatura::VerificarAssinaturaXml(texto, motivo, "infEvento"))
      return {297, "Rejeicao: Assinatura difere do calculado"};
    if (!DetalheValido(det, tpEvento)) return {215, "Rejeicao: Falha no schema XML"};
    // Checking the length first keeps substr(6, 14) inside the key. Those 14 characters from
    // position 6 are what the rejection text calls the issuer.
    if (chave.size() != 44 || autor != chave.substr(6, 14))
      return {574, "Rejeicao: O autor do evento diverge do emissor da NF-e"};
    // Only the first 8 characters, the CNPJ base, are compared. A certificate with no CNPJ, or one
    // shorter than 8 characters, is always refused.
    if (p_.cnpjCliente.size() < 8 || autor.compare(0, 8, p_.cnpjCliente, 0, 8) != 0)
      return {213, "Rejeicao: CNPJ-Base do Autor difere do CNPJ-Base do Certificado Digital"};
    // dhEvento is judged against local current time, and the first broken rule supplies both cStat
    // and text.
    if (const auto regra = rules::FirstBrokenEventRule(webservices::DataHora(inf, "dhEvento"), DateTime::nowLocal()))
      return {regra->cStat, regra->xMotivo};
    // At AN no note state is consulted, and AvaliarEpec decides alone.
    if (p_.lugar == "AN") return AvaliarEpec(inf, chave, tpEvento);
    if (tpEvento == "110140") return {490, "Rejeicao: Evento EPEC deve ser enviado ao Ambiente Nacional"};
    // Here a non-empty lugar means SVC-AN or SVC-RS, and there only 110111 goes on.
    if (!p_.lugar.empty() && tpEvento != "110111")
      return {490, "Rejeicao: Evento nao atendido pelo " + p_.lugar + " (apenas Cancelamento)"};
    const auto registro = estado_.PorChave(chave);
    if (!registro) return {217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ"};
    // 101 is the state a registered cancellation leaves, so a second cancellation gets 218 before
    // the duplicate check is reached.
    if (registro->cStat == 101) return {218, "Rejeicao: NF-e ja esta cancelada na base de dados da SEFAZ"};
    if (registro->cStat != 100) return {580, "Rejeicao: O evento exige uma NF-e autorizada"};
    // Duplicates are per tpEvento and nSeqEvento: a correction letter with a new sequence number
    // passes, while the same number again gets 573.
    if (TemEvento(*registro, tpEvento, nSeq)) return {573, "Rejeicao: Duplicidade de Evento"};
    if (tpEvento == "110111") {
      // The cancellation must name the very protocol this store gave the note at authorization.
      if (Texto(det, "nProt") != ProtocoloAutorizacao(*registro))
        return {222, "Rejeicao: Protocolo de Autorizacao de Uso difere do cadastrado"};
      // The scenario changes only the status. The event is still registered and the note still
      // becomes cancelled.
      if (p_.cenarios.Tem("cancel-late")) return {155, "Cancelamento homologado fora de prazo"};
      return {135, "Evento registrado e vinculado a NF-e"};
    }
    // Only correction letters reach here: nSeqEvento 20 is still registered, and 21 gets 594.
    if (std::stoi(nSeq) > 20)
      return {594, "Rejeicao: O numero de sequencia do evento informado e maior que o permitido"};
    return {135, "Evento registrado e vinculado a NF-e"};
  }

private:
  // EPEC checks in order: event type, cOrgao 91, tpEmis 4 in the key, then at most one record per
  // key.
  Avaliacao AvaliarEpec(const xmlNode* inf, const std::string& chave, const std::string& tpEvento) const {
    if (tpEvento != "110140") return {490, "Rejeicao: Evento nao atendido pelo Ambiente Nacional"};
    if (webservices::Inteiro(inf, "cOrgao") != 91) return {250, "Rejeicao: cOrgao do evento EPEC deve ser 91"};
    if (ExtrairTipoEmissaoChave(chave) != 4)
      return {468, "Rejeicao: Tipo de emissao da Chave de Acesso difere de 4 (EPEC)"};
    // The record left by the first 136 makes any later EPEC for that key 573, whatever its
    // nSeqEvento.
    if (estado_.PorChave(chave)) return {573, "Rejeicao: Duplicidade de Evento"};
    return {136, "Evento registrado, mas nao vinculado a NF-e"};
  }

  // The schema file is found by "e" plus tpEvento and the versao attribute of detEvento, so a
  // cancellation looks for the "e110111" schema. A missing detEvento counts as a schema failure,
  // 215, and the validator's error text is dropped.
  bool DetalheValido(xmlNode* det, const std::string& tpEvento) const {
    if (!det) return false;
    schema::ListaSchemas lista;
    const std::string arquivo =
        lista.Localizar(pastaSchemas_, "e" + tpEvento, schema::LerVersao(xml::attribute(det, "versao")));
    std::string erro;
    return schema::ValidarElemento(det, arquivo, erro);
  }

  Autorizacoes& estado_;
  const Pedido& p_;
  const std::string& pastaSchemas_;
};

// eventos is the already built retEvento elements, joined in request order.
std::string RetEnvEvento(const std::string& tpAmb, int cOrgao, int cStat, const std::string& xMotivo,
                         const std::string& idLote, const std::string& eventos) {
  return "<retEnvEvento xmlns=\"" + kNFe + "\" versao=\"1.00\"><idLote>" + idLote + "</idLote><tpAmb>" + tpAmb +
         "</tpAmb><verAplic>SEFAZ-SIM-1.0</verAplic><cOrgao>" + std::to_string(cOrgao) + "</cOrgao><cStat>" +
         std::to_string(cStat) + "</cStat><xMotivo>" + xMotivo + "</xMotivo>" + eventos + "</retEnvEvento>";
}

} // namespace

// estado is captured by reference and must outlive the dispatcher, while pastaSchemas is copied
// into the handler.
Servico ServicoEvento(Autorizacoes& estado, std::string pastaSchemas) {
  return {"envEvento", "envEvento", "NFeRecepcaoEvento4", [&estado, pastaSchemas](const Pedido& p) {
            const std::vector<xmlNode*> eventos = webservices::Filhos(p.mensagem, "evento");
            // tpAmb and cOrgao come from the first event only, and every event's answer and
            // protocol in the batch uses them.
            const xmlNode* primeiro = xml::child(eventos.empty() ? nullptr : eventos.front(), "infEvento");
            // Any tpAmb other than "1" is answered as "2".
            const std::string tpAmb = Texto(primeiro, "tpAmb") == "1" ? "1" : "2";
            // A missing or non-positive cOrgao is answered as 35.
            const int cOrgao = webservices::Inteiro(primeiro, "cOrgao") > 0 ? webservices::Inteiro(primeiro, "cOrgao") : 35;
            const std::string idLote = Texto(p.mensagem, "idLote");
            // A schema failure of the message rejects the whole batch with 215, before any event
            // is judged, numbered or stored.
            if (!p.erroSchema.empty()) return RetEnvEvento(tpAmb, cOrgao, 215, "Rejeicao: Falha no schema XML", idLote, "");
            // The raw texts pair with the parsed events by index, so the signature check and the
            // stored procEventoNFe use the bytes as sent.
            const std::vector<std::string> textos = webservices::RecortarElementos(p.corpo, "evento");
            const Avaliador avaliador(estado, p, pastaSchemas);
            std::string respostas;
            for (std::size_t i = 0; i < eventos.size(); ++i) {
              const xmlNode* inf = xml::child(eventos[i], "infEvento");
              const std::string texto = i < textos.size() ? textos[i] : std::string();
              const Avaliacao a = avaliador.Avaliar(inf, texto);
              const bool registrado = a.cStat == 135 || a.cStat == 155 || a.cStat == 136;
              // Only registered events draw a protocol, so a rejected event's answer has neither
              // an Id attribute nor nProt.
              const std::string nProt = registrado ? estado.NovoProtocolo(cOrgao) : std::string();
              const std::string tpEvento = Texto(inf, "tpEvento");
              const std::string infEvento =
                  "<infEvento" + (nProt.empty() ? std::string() : " Id=\"ID" + nProt + "\"") + "><tpAmb>" + tpAmb +
                  "</tpAmb><verAplic>SEFAZ-SIM-1.0</verAplic><cOrgao>" + std::to_string(cOrgao) + "</cOrgao><cStat>" +
                  std::to_string(a.cStat) + "</cStat><xMotivo>" + a.xMotivo + "</xMotivo><chNFe>" +
                  Texto(inf, "chNFe") + "</chNFe><tpEvento>" + tpEvento + "</tpEvento><xEvento>" +
                  Texto(xml::child(inf, "detEvento"), "descEvento") + "</xEvento><nSeqEvento>" +
                  Texto(inf, "nSeqEvento") + "</nSeqEvento><dhRegEvento>" +
                  (cOrgao == 91 ? AgoraBrasilia() : AgoraNaUF(cOrgao)) + "</dhRegEvento>" +
                  (nProt.empty() ? "" : "<nProt>" + nProt + "</nProt>") + "</infEvento>";
              respostas += "<retEvento versao=\"1.00\">" + infEvento + "</retEvento>";
              // The store changes within the loop, right after each answer is built, so later
              // events in the same batch see it. A cancellation followed by a correction letter
              // for the same note gets 218 for the letter. A 136 creates a new record under the
              // key, while other registrations join the existing note, setting 101 after a
              // cancellation and keeping 100 otherwise.
              const std::string procEvento = "<procEventoNFe versao=\"1.00\" xmlns=\"" + kNFe + "\">" + texto +
                                             "<retEvento versao=\"1.00\">" + infEvento + "</retEvento></procEventoNFe>";
              // The national environment keeps the EPEC by key; the note itself it never sees.
              if (a.cStat == 136)
                estado.Registrar({Texto(inf, "chNFe"), 136, {}, {procEvento}}, "EPEC-" + Texto(inf, "chNFe"));
              else if (registrado)
                estado.RegistrarEvento(Texto(inf, "chNFe"), tpEvento == "110111" ? 101 : 100, procEvento);
            }
            // Once the message passes schema, the batch is always 128, even when every event was
            // rejected or there were none.
            return RetEnvEvento(tpAmb, cOrgao, 128, "Lote de Evento Processado", idLote, respostas);
          }};
}

} // namespace pravex::sim
