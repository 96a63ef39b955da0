// The answer of a send or a consultation in the response panes and the "Dados" lines.
#include "workflows/Emission.h"

namespace pravex::workflows {

namespace {

std::string EnvironmentCode(TpAmb tpAmb) { return tpAmb == taProducao ? "1" : "2"; }

} // namespace

void Emission::ShowSendResponse(int mode, bool synchronous) {
  (void)synchronous;  // the asynchronous form differs for model 65 only
  auto& ws = w_.Engine().WebServices();
  if (mode == 2) {
    const auto& c = ws.Consulta;
    w_.ShowResponse(c.RetWS, c.RetornoWS);
    w_.ShowXmlInTree(c.RetWS);
    w_.Op().ShowMessage(QStringLiteral("Protocolo: ") + QString::fromStdString(c.Protocolo));
    w_.AppendDados({"", "Envio NFe", "tpAmb: " + EnvironmentCode(c.TpAmb), "verAplic: " + c.verAplic,
                    "cStat: " + std::to_string(c.cStat), "cUF: " + std::to_string(c.cUF), "xMotivo: " + c.XMotivo,
                    "Protocolo: " + c.Protocolo});
    return;
  }
  const auto& e = ws.Enviar;
  w_.ShowResponse(e.RetWS, e.RetornoWS);
  w_.AppendDados({"", "Envio NFe", "tpAmb: " + EnvironmentCode(e.TpAmb), "verAplic: " + e.verAplic,
                  "cStat: " + std::to_string(e.cStat), "cUF: " + std::to_string(e.cUF), "xMotivo: " + e.xMotivo,
                  "Protocolo: " + e.Protocolo});
}

} // namespace pravex::workflows
