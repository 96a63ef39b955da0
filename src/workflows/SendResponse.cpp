/*
 * Chooses which engine client's answer fills the response panes and "Dados" lines. A synchronous
 * NFC-e shows the send with its receipt and the note's own protocol. An asynchronous NFC-e or a
 * stored entry shows the batch result with its cMsg and xMsg. A consultation also fills the XML
 * tree and a message box, and any other NFe shows the send's answer.
 */
#include "workflows/SendResponse.h"

namespace pravex::workflows {

namespace {

// The "Dados" lines of a send or a consultation: the same labels, whichever client answered.
template <typename Client>
std::vector<std::string> AnswerLines(const Client& c, const std::string& xMotivo) {
  // The title line stays the same whichever client is passed in; only the xMotivo text is chosen
  // by the caller.
  return {"", "Envio NFe", "tpAmb: " + std::string(codeOf(kTpAmb, c.TpAmb)), "verAplic: " + c.verAplic,
          "cStat: " + std::to_string(c.cStat), "cUF: " + std::to_string(c.cUF), "xMotivo: " + xMotivo,
          "Protocolo: " + c.Protocolo};
}

// Besides the answer, the receipt and the protocol; the batch result's message too.
template <typename Client>
std::vector<std::string> ReceiptLines(const char* title, const Client& c, const std::vector<std::string>& message,
                                      const std::string& protocolo) {
  // The leading empty line separates this answer from the lines already in "Dados".
  std::vector<std::string> lines{"",
                                 title,
                                 "tpAmb: " + std::string(codeOf(kTpAmb, c.TpAmb)),
                                 "verAplic: " + c.verAplic,
                                 "cStat: " + std::to_string(c.cStat),
                                 "cUF: " + std::to_string(c.cUF),
                                 "xMotivo: " + c.xMotivo};
  // Any extra message lines go between xMotivo and the receipt.
  lines.insert(lines.end(), message.begin(), message.end());
  lines.push_back("Recibo: " + c.Recibo);
  lines.push_back("Protocolo: " + protocolo);
  return lines;
}

} // namespace

void SendResponse::ShowSendResponse(ResponseOf answer, bool synchronous) {
  auto& ws = s_.Engine().WebServices();
  if (answer == ResponseOf::NFCe && synchronous) {
    const auto& e = ws.Enviar;
    NotasFiscais& notas = s_.Engine().NotasFiscais();
    s_.View().ShowResponse(e.RetWS, e.RetornoWS);
    s_.View().AppendDados(
        ReceiptLines("Envio NFCe", e, {}, notas.Count() > 0 ? notas[0].NFe.procNFe.nProt : std::string()));
    return;
  }
  // For NFe and Consultation the synchronous flag plays no part.
  if (answer == ResponseOf::NFCe || answer == ResponseOf::StoredEntry) {
    const auto& r = ws.Retorno;
    s_.View().ShowResponse(r.RetWS, r.RetornoWS);
    s_.View().AppendDados(ReceiptLines(answer == ResponseOf::NFCe ? "Envio NFCe" : "Envio NFe", r,
                                       {"cMsg: " + r.cMsg, "xMsg: " + r.xMsg}, r.Protocolo));
    return;
  }
  if (answer == ResponseOf::Consultation) {
    const auto& c = ws.Consulta;
    s_.View().ShowResponse(c.RetWS, c.RetornoWS);
    s_.View().ShowXmlInTree(c.RetWS);
    s_.Op().ShowMessage(QStringLiteral("Protocolo: ") + QString::fromStdString(c.Protocolo));
    s_.View().AppendDados(AnswerLines(c, c.XMotivo));
    return;
  }
  // NFe, sent either way, ends here with the send's own answer.
  const auto& e = ws.Enviar;
  s_.View().ShowResponse(e.RetWS, e.RetornoWS);
  s_.View().AppendDados(AnswerLines(e, e.xMotivo));
}

} // namespace pravex::workflows
