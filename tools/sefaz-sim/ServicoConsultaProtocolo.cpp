// consSitNFe → retConsSitNFe: the situation of a key the stand-in knows (with its protocol and
// events), 217 for an unknown key. A state also knows what its SVC authorized: the authorities
// pass those notes on by themselves.
#include "Servicos.h"

#include "engine/key/ChaveAcesso.h"
#include "engine/xml/SafeXml.h"

namespace pravex::sim {
namespace {

// Any other code, 217 included, gets the "not in the database" text.
std::string MotivoDoStatus(int cStat) {
  switch (cStat) {
  case 100: return "Autorizado o uso da NF-e";
  case 101: return "Cancelamento de NF-e homologado";
  case 135: return "Evento registrado e vinculado a NF-e";
  case 302: return "Uso Denegado: Irregularidade fiscal do destinatario";
  default: return "Rejeicao: NF-e nao consta na base de dados da SEFAZ";
  }
}

} // namespace

Servico ServicoConsultaProtocolo(Autorizacoes& estado, std::vector<const Autorizacoes*> repassadas) {
  // estado is captured by reference and must outlive the returned Servico. The list of other
  // authorities is copied into the handler.
  return {"consSitNFe", "consSitNFe", "NFeConsultaProtocolo4", [&estado, repassadas](const Pedido& p) {
            const std::string tpAmb = xml::content(xml::child(p.mensagem, "tpAmb")) == "1" ? "1" : "2";
            const std::string chave = xml::content(xml::child(p.mensagem, "chNFe"));
            // The state comes from a valid key, else 35.
            const int cUF = ValidarChave(chave) ? ExtrairUFChave(chave) : 35;
            int cStat = 217;
            std::string conteudo;
            if (!p.erroSchema.empty()) {
              cStat = 215;
            } else if (auto r = estado.PorChave(chave); r || !repassadas.empty()) {
              for (const Autorizacoes* svc : repassadas)
                if (!r) r = svc->PorChave(chave);
              if (!r) r = Registro{chave, 217, {}, {}};
              cStat = r->cStat;
              // The protocol comes first, then the events in their stored order.
              conteudo = r->protNFe;
              for (const std::string& evento : r->eventos) conteudo += evento;
            }
            const std::string motivo = cStat == 215 ? "Rejeicao: Falha no schema XML" : MotivoDoStatus(cStat);
            // The key is echoed only when it has 44 characters; otherwise 44 zeros are sent.
            return "<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>" + tpAmb +
                   "</tpAmb><verAplic>SEFAZ-SIM-1.0</verAplic><cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" +
                   motivo + "</xMotivo><cUF>" + std::to_string(cUF) + "</cUF><dhRecbto>" + AgoraNaUF(cUF) +
                   "</dhRecbto><chNFe>" + (chave.size() == 44 ? chave : std::string(44, '0')) + "</chNFe>" + conteudo +
                   "</retConsSitNFe>";
          }};
}

} // namespace pravex::sim
