// enviNFe → retEnviNFe (synchronous 104 with the protocol, or 103 with a receipt); consReciNFe →
// retConsReciNFe (105 while the scenario says, then 104 with the protocols). Every NFe is checked:
// signature, access key, issuer against the client certificate, the business rules, number or key
// already used; an NFC-e's QR code too.
#include "QRCodeNFCe.h"
#include "Servicos.h"

#include "engine/key/ChaveAcesso.h"
#include "engine/rules/BusinessRules.h"
#include "engine/rules/ReceiptTime.h"
#include "engine/signature/DFeXmlSignLibXml2.h"
#include "engine/webservices/ContingenciaSVC.h"
#include "engine/webservices/RespostaXml.h"
#include "engine/webservices/RetornoAutorizacao.h"
#include "engine/webservices/UFs.h"
#include "engine/xml/NFeXmlReader.h"
#include "engine/xml/SafeXml.h"

#include <algorithm>
#include <optional>

namespace pravex::sim {
namespace {

const std::string kNFe = "http://www.portalfiscal.inf.br/nfe";

using webservices::Filhos;
using webservices::Texto;

// Empty or non-numeric text and out-of-range values give 0. Text with leading digits such as
// "12ab" gives 12.
int Numero(const std::string& s) {
  try {
    return std::stoi(s);
  } catch (const std::exception&) {
    return 0;
  }
}

struct Avaliacao {
  int cStat = 0;
  std::string xMotivo;
};

// The access key must be the one of the document's fields, with its check digit.
bool ChaveConfere(const std::string& chave, const xmlNode* ide, const std::string& cnpj) {
  // The key's shape and check digit are checked first, and only then are its fields cut out and
  // compared.
  if (!ValidarChave(chave)) return false;
  // The CNPJ is key characters 6 to 19 and nNF is characters 25 to 33. The other fields are
  // compared as numbers, so serie "001" in ide matches 1 in the key.
  return ExtrairUFChave(chave) == Numero(Texto(ide, "cUF")) && chave.substr(6, 14) == cnpj &&
         ExtrairModeloChave(chave) == Numero(Texto(ide, "mod")) && ExtrairSerieChave(chave) == Numero(Texto(ide, "serie")) &&
         std::stoi(chave.substr(25, 9)) == Numero(Texto(ide, "nNF")) &&
         ExtrairTipoEmissaoChave(chave) == Numero(Texto(ide, "tpEmis")) &&
         ExtrairCodigoChave(chave) == Numero(Texto(ide, "cNF"));
}

// The first business rule the note breaks, judged at the time it arrived. A schema-valid note the
// engine's reader cannot read is not judged here rather than ending the stand-in.
std::optional<rules::BrokenRule> RegraQuebrada(const std::string& texto, const xmlNode* ide) {
  NFe nfe;
  try {
    NFeXmlReader(nfe).LerXml(texto);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return rules::FirstBrokenRule(nfe, rules::AtOffsetOf(Texto(ide, "dhEmi")));
}

// Where a note of that form may be authorized: SVC-AN takes tpEmis 6, SVC-RS 7, each only for the
// states it serves and while the state has its SVC on ("fora=UF" or "svc=UF"), with the moment and
// the reason of the contingency; a state never takes 6 or 7.
std::optional<Avaliacao> RegraDoLugar(const Pedido& p, const xmlNode* ide) {
  const int tpEmis = Numero(Texto(ide, "tpEmis"));
  if (p.lugar.empty()) {
    if (tpEmis == 6 || tpEmis == 7)
      return Avaliacao{570, "Rejeicao: Tipo de Emissao 3, 6 ou 7 so e valido nas contingencias SCAN/SVC"};
    return std::nullopt;
  }
  // Any authority other than "SVC-AN" is judged as SVC-RS.
  const TpEmis forma = p.lugar == "SVC-AN" ? teSVCAN : teSVCRS;
  if (tpEmis != (forma == teSVCAN ? 6 : 7))
    return Avaliacao{570, "Rejeicao: Tipo de Emissao invalido para o " + p.lugar};
  const std::string uf = webservices::CUFtoUF(Numero(Texto(ide, "cUF")));
  // Switched on when either scenario names the note's state abbreviation, such as "fora=SP".
  const bool ligada = p.cenarios.Texto("fora") == uf || p.cenarios.Texto("svc") == uf;
  if (webservices::FormaSVCdaUF(uf) != forma || !ligada)
    return Avaliacao{114, "Rejeicao: " + p.lugar + " desabilitada pela SEFAZ de Origem"};
  if (Texto(ide, "dhCont").empty() || Texto(ide, "xJust").empty())
    return Avaliacao{557, "Rejeicao: A Justificativa de entrada em contingencia deve ser informada"};
  return std::nullopt;
}

// "deny" without a number, or with 0, denies every note. "deny=15" denies only nNF 15.
bool Negado(const Cenarios& cenarios, const std::string& nNF) {
  if (!cenarios.Tem("deny")) return false;
  const int numero = cenarios.Inteiro("deny", 0);
  return numero == 0 || numero == Numero(nNF);
}

// One document of the batch: its protocol, registered when the number got used.
std::string Protocolar(Autorizacoes& estado, const Pedido& p, const xmlNode* nfe, const std::string& texto) {
  const xmlNode* inf = xml::child(nfe, "infNFe");
  const xmlNode* ide = xml::child(inf, "ide");
  // Drops the three-character prefix of Id. An Id shorter than that gives an empty key instead of
  // throwing.
  const std::string chave = xml::attribute(inf, "Id").substr(std::min<std::size_t>(3, xml::attribute(inf, "Id").size()));
  const std::string cnpj = Texto(xml::child(inf, "emit"), "CNPJ");
  // The number's identity is the text as written, such as "12345678000195-65-1-10". Series "001"
  // and "1" therefore count as different numbers.
  const std::string numero = cnpj + "-" + Texto(ide, "mod") + "-" + Texto(ide, "serie") + "-" + Texto(ide, "nNF");
  const int cUF = Numero(Texto(ide, "cUF"));
  const xmlNode* assinatura = xml::child(nfe, "Signature");
  std::string digVal = xml::content(xml::findFirst(assinatura ? assinatura->children : nullptr, "DigestValue"));
  // Flips the first character so the protocol's digVal differs from the note's DigestValue.
  if (p.cenarios.Tem("wrong-digval") && !digVal.empty()) digVal[0] = digVal[0] == 'A' ? 'B' : 'A';

  std::string motivoAssinatura;
  Avaliacao a;
  // The first failing check decides the outcome. The duplicate checks come after the signature,
  // key, issuer, authority, QR code and business rules, so a note rejected earlier is never
  // compared with the stored ones.
  if (!assinatura::VerificarAssinaturaXml(texto, motivoAssinatura, "infNFe"))
    a = {297, "Rejeicao: Assinatura difere do calculado"};
  else if (!ChaveConfere(chave, ide, cnpj))
    a = {502, "Rejeicao: Erro na Chave de Acesso - Campo Id nao corresponde a concatenacao dos campos correspondentes"};
  else if (p.cnpjCliente.size() < 8 || cnpj.compare(0, 8, p.cnpjCliente, 0, 8) != 0)
    a = {213, "Rejeicao: CNPJ-Base do Emitente difere do CNPJ-Base do Certificado Digital"};
  else if (const auto lugar = RegraDoLugar(p, ide)) a = *lugar;
  else if (const auto qr = Numero(Texto(ide, "mod")) == 65 ? ChecarQRCode(nfe, chave, p.cenarios) : std::nullopt)
    a = {qr->cStat, qr->xMotivo};
  else if (const auto regra = RegraQuebrada(texto, ide))
    a = {regra->cStat, regra->xMotivo};
  else if (const auto r = estado.PorChave(chave))
    a = {204, "Rejeicao: Duplicidade de NF-e"};
  else if (const auto outra = estado.ChavePorNumero(numero))
    a = {539, "Rejeicao: Duplicidade de NF-e com diferenca na Chave de Acesso [chNFe: " + *outra + "]"};
  else if (Negado(p.cenarios, Texto(ide, "nNF")))
    a = {302, "Uso Denegado: Irregularidade fiscal do destinatario"};
  else
    a = {100, "Autorizado o uso da NF-e"};

  // Only 100 and 302 take a protocol number and are registered. A rejected note gets no nProt and
  // is not remembered, so it can be sent again once corrected.
  const bool usaNumero = a.cStat == 100 || a.cStat == 302;
  const std::string nProt = usaNumero ? estado.NovoProtocolo(cUF) : std::string();
  const std::string protocolo =
      "<protNFe versao=\"4.00\"><infProt" + (nProt.empty() ? std::string() : " Id=\"ID" + nProt + "\"") + "><tpAmb>" +
      Texto(ide, "tpAmb") + "</tpAmb><verAplic>SEFAZ-SIM-1.0</verAplic><chNFe>" + chave + "</chNFe><dhRecbto>" +
      AgoraNaUF(cUF) + "</dhRecbto>" + (nProt.empty() ? "" : "<nProt>" + nProt + "</nProt>") +
      (digVal.empty() ? "" : "<digVal>" + digVal + "</digVal>") + "<cStat>" + std::to_string(a.cStat) +
      "</cStat><xMotivo>" + a.xMotivo + "</xMotivo></infProt></protNFe>";
  // Registering under numero makes a later note with the same number but a different key receive
  // 539.
  if (usaNumero) estado.Registrar({chave, a.cStat, protocolo, {}}, numero);
  return protocolo;
}

// conteudo goes after dhRecbto, either as the protocol or as infRec.
std::string RetEnviNFe(const std::string& tpAmb, int cUF, const std::string& cStat, const std::string& xMotivo,
                       const std::string& conteudo) {
  return "<retEnviNFe xmlns=\"" + kNFe + "\" versao=\"4.00\"><tpAmb>" + tpAmb +
         "</tpAmb><verAplic>SEFAZ-SIM-1.0</verAplic><cStat>" + cStat + "</cStat><xMotivo>" + xMotivo +
         "</xMotivo><cUF>" + std::to_string(cUF) + "</cUF><dhRecbto>" + AgoraNaUF(cUF) + "</dhRecbto>" + conteudo +
         "</retEnviNFe>";
}

} // namespace

Servico ServicoAutorizacao(Autorizacoes& estado) {
  return {"enviNFe", "enviNFe", "NFeAutorizacao4", [&estado](const Pedido& p) {
            const std::vector<xmlNode*> notas = Filhos(p.mensagem, "NFe");
            const xmlNode* ide = xml::child(xml::child(notas.empty() ? nullptr : notas.front(), "infNFe"), "ide");
            // tpAmb and cUF come from the first note and fall back to 2 and 35 when it is missing
            // or unreadable.
            const std::string tpAmb = Texto(ide, "tpAmb") == "1" ? "1" : "2";
            const int cUF = Numero(Texto(ide, "cUF")) > 0 ? Numero(Texto(ide, "cUF")) : 35;
            // A schema failure rejects the whole batch with 225 before any note is judged or
            // registered.
            if (!p.erroSchema.empty())
              return RetEnviNFe(tpAmb, cUF, "225", "Rejeicao: Falha no Schema XML do lote de NFe", "");
            const bool sincrono = Texto(p.mensagem, "indSinc") == "1";
            // A synchronous request with more than one note is refused before any note is
            // processed.
            if (sincrono && notas.size() > 1)
              return RetEnviNFe(tpAmb, cUF, "452",
                                "Rejeicao: Solicitada resposta sincrona para Lote com mais de uma NF-e", "");
            // The note texts are cut from the raw body, so the signature is checked over the bytes
            // as received. The i-th text goes with the i-th element, and a missing text becomes an
            // empty string.
            const std::vector<std::string> textos = webservices::RecortarElementos(p.corpo, "NFe");
            std::vector<std::string> protocolos;
            for (std::size_t i = 0; i < notas.size(); ++i)
              protocolos.push_back(Protocolar(estado, p, notas[i], i < textos.size() ? textos[i] : std::string()));
            // A synchronous answer carries only the first protocol. The "sync-103" scenario sends
            // even a synchronous batch down the receipt path.
            if (sincrono && !p.cenarios.Tem("sync-103"))
              return RetEnviNFe(tpAmb, cUF, "104", "Lote processado", protocolos.front());
            const std::string recibo = estado.NovoRecibo(cUF);
            // The "async-105" number is stored as the batch's emProcessamento, which decides
            // whether a receipt query gets 105.
            estado.GuardarLote(recibo, {protocolos, p.cenarios.Inteiro("async-105", 0), cUF});
            return RetEnviNFe(tpAmb, cUF, "103", "Lote recebido com sucesso",
                              "<infRec><nRec>" + recibo + "</nRec><tMed>1</tMed></infRec>");
          }};
}

Servico ServicoRetAutorizacao(Autorizacoes& estado) {
  return {"consReciNFe", "consReciNFe", "NFeRetAutorizacao4", [&estado](const Pedido& p) {
            // The receipt query answers from the stored batch.
            const std::string tpAmb = Texto(p.mensagem, "tpAmb") == "1" ? "1" : "2";
            const std::string recibo = Texto(p.mensagem, "nRec");
            std::string cStat = "104", xMotivo = "Lote processado", protocolos;
            int cUF = 35;
            // The batch is looked up only when the message passed the schema.
            const auto lote = p.erroSchema.empty() ? estado.ConsultarLote(recibo) : std::nullopt;
            if (!p.erroSchema.empty()) {
              cStat = "215";
              xMotivo = "Rejeicao: Falha no schema XML";
            } else if (!lote) {
              cStat = "106";
              xMotivo = "Lote nao localizado";
            } else if (lote->emProcessamento > 0) {
              cStat = "105";
              xMotivo = "Lote em processamento";
              cUF = lote->cUF;
            } else {
              cUF = lote->cUF;
              for (const std::string& prot : lote->protocolos) protocolos += prot;
            }
            // A receipt of any length other than fifteen is echoed as fifteen zeros.
            return "<retConsReciNFe xmlns=\"" + kNFe + "\" versao=\"4.00\"><tpAmb>" + tpAmb +
                   "</tpAmb><verAplic>SEFAZ-SIM-1.0</verAplic><nRec>" + (recibo.size() == 15 ? recibo : "000000000000000") +
                   "</nRec><cStat>" + cStat + "</cStat><xMotivo>" + xMotivo + "</xMotivo><cUF>" + std::to_string(cUF) +
                   "</cUF><dhRecbto>" + AgoraNaUF(cUF) + "</dhRecbto>" + protocolos + "</retConsReciNFe>";
          }};
}

} // namespace pravex::sim
