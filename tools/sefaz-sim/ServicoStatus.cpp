// consStatServ → retConsStatServ: 107 in operation, 108/109 stopped by scenario (109 for the state
// "fora=UF" takes down), 215 on a schema failure.
#include "Servicos.h"

#include "engine/webservices/UFs.h"
#include "engine/xml/SafeXml.h"

#include <cstdlib>

namespace pravex::sim {

// Checks run in order: schema failure 215, then scenario status-108, then 109. 109 comes from
// status-109, or from "fora" when its UF matches the requested cUF, and that case applies only at
// the states' authorities, where lugar is empty.
Servico ServicoStatus() {
  return {"consStatServ", "consStatServ", "NFeStatusServico4", [](const Pedido& p) {
            const std::string tpAmb = xml::content(xml::child(p.mensagem, "tpAmb"));
            const std::string cUF = xml::content(xml::child(p.mensagem, "cUF"));
            std::string cStat = "107", xMotivo = "Servico em Operacao", extra;
            if (!p.erroSchema.empty()) {
              cStat = "215";
              xMotivo = "Rejeicao: Falha no schema XML";
            } else if (p.cenarios.Tem("status-108")) {
              cStat = "108";
              xMotivo = "Servico Paralisado Momentaneamente (curto prazo)";
            } else if (p.cenarios.Tem("status-109") ||
                       (p.lugar.empty() && p.cenarios.Tem("fora") &&
                        std::atoi(cUF.c_str()) == webservices::UFtoCUF(p.cenarios.Texto("fora")))) {
              cStat = "109";
              xMotivo = "Servico Paralisado sem Previsao";
              // Only the 109 answer carries dhRetorno and xObs.
              extra = "<dhRetorno>" + AgoraBrasilia(3600) + "</dhRetorno><xObs>Manutencao programada</xObs>";
            }
            // A tpAmb other than 1 or 2 is answered as 2, and a cUF not two characters long as 35.
            // tMed comes from the tmed scenario value, 1 by default.
            const bool valido = tpAmb == "1" || tpAmb == "2";
            return "<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>" +
                   (valido ? tpAmb : std::string("2")) + "</tpAmb><verAplic>SEFAZ-SIM-1.0</verAplic><cStat>" + cStat +
                   "</cStat><xMotivo>" + xMotivo + "</xMotivo><cUF>" + (cUF.size() == 2 ? cUF : std::string("35")) +
                   "</cUF><dhRecbto>" + AgoraBrasilia() + "</dhRecbto><tMed>" +
                   std::to_string(p.cenarios.Inteiro("tmed", 1)) + "</tMed>" + extra + "</retConsStatServ>";
          }};
}

} // namespace pravex::sim
