// The answer of a send or a consultation in the response panes and the "Dados" lines.
#include "workflows/Emission.h"

namespace pravex::workflows {

namespace {

// The "Dados" lines of a send or a consultation: the same labels, whichever client answered.
template <typename Client>
std::vector<std::string> AnswerLines(const Client& c, const std::string& xMotivo) {
  return {"", "Envio NFe", "tpAmb: " + std::string(codeOf(kTpAmb, c.TpAmb)), "verAplic: " + c.verAplic,
          "cStat: " + std::to_string(c.cStat), "cUF: " + std::to_string(c.cUF), "xMotivo: " + xMotivo,
          "Protocolo: " + c.Protocolo};
}

} // namespace

void Emission::ShowSendResponse(int mode, bool synchronous) {
  (void)synchronous;  // the asynchronous form differs for model 65 only
  auto& ws = w_.Engine().WebServices();
  if (mode == 2) {
    const auto& c = ws.Consulta;
    w_.ShowResponse(c.RetWS, c.RetornoWS);
    w_.ShowXmlInTree(c.RetWS);
    w_.Op().ShowMessage(QStringLiteral("Protocolo: ") + QString::fromStdString(c.Protocolo));
    w_.AppendDados(AnswerLines(c, c.XMotivo));
    return;
  }
  const auto& e = ws.Enviar;
  w_.ShowResponse(e.RetWS, e.RetornoWS);
  w_.AppendDados(AnswerLines(e, e.xMotivo));
}

} // namespace pravex::workflows
