#include "workflows/SendResponse.h"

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

void SendResponse::ShowSendResponse(ResponseOf answer, bool synchronous) {
  (void)synchronous;  // the asynchronous form differs for model 65 only
  auto& ws = s_.Engine().WebServices();
  if (answer == ResponseOf::Consultation) {
    const auto& c = ws.Consulta;
    s_.View().ShowResponse(c.RetWS, c.RetornoWS);
    s_.View().ShowXmlInTree(c.RetWS);
    s_.Op().ShowMessage(QStringLiteral("Protocolo: ") + QString::fromStdString(c.Protocolo));
    s_.View().AppendDados(AnswerLines(c, c.XMotivo));
    return;
  }
  const auto& e = ws.Enviar;
  s_.View().ShowResponse(e.RetWS, e.RetornoWS);
  s_.View().AppendDados(AnswerLines(e, e.xMotivo));
}

} // namespace pravex::workflows
