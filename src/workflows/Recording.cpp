// Recording the outcome of a workflow on the order (EMP_NFS), in the additional information
// (EMP_NFS_INF_ADICIONAIS) and as a new return record (EMP_NFS_RETORNO).
#include "workflows/Emission.h"

#include "workflows/NoteFolders.h"
#include "workflows/RecordTexts.h"
#include "workflows/SendAnswer.h"

namespace pravex::workflows {

void Emission::RecordKeyAndCode(long long orderId, const std::string& accessKey, const std::string& randomCode) {
  // The key and random code are written in one apply, so the order never holds one of them without
  // the other.
  w_.Dm().EditarPedidoApply(orderId, {{"NFS_NF_CHAVEACESSO", accessKey}, {"NFS_NF_CNF", randomCode}});
}

std::string Emission::LastSendStatus(const std::exception* failure) const {
  const SendAnswer answer = AnswerOfSend(w_.Engine());
  // A cStat above zero means the authority answered, so its code and reason take precedence over
  // any local failure.
  if (answer.cStat > 0) return std::to_string(answer.cStat) + " - " + answer.xMotivo;
  // No answer of the authority: the failure's own message.
  return "0 - " + QString::fromUtf8(failure ? failure->what() : "").simplified().toStdString();
}

void Emission::RecordSendFailure(long long orderId, const std::string& modelWord, const std::string& randomCode,
                                 const std::string& accessKey) {
  // A failure text already set is kept; otherwise it is taken from the engine's answer alone.
  if (LastFailure.empty()) LastFailure = LastSendStatus(nullptr);
  // NFS_NF_RET receives at most 300 characters of the failure text.
  w_.Dm().EditarPedidoApply(orderId, {{"NFS_NF_RET", Truncated(LastFailure, 300)},
                                      {"NFS_NF_CNF", randomCode},
                                      {"NFS_NF_CHAVEACESSO", accessKey}});
  // Without a key the document was never generated and has no file name.
  if (!accessKey.empty() && w_.Engine().NotasFiscais().Count() > 0)
    SaveCopy(InProcessingFolder(w_.ExecutableFolder(), modelWord == "NFCE" ? 65 : 55), false);
  Composition.CompositionFailed = "Sim";
}

long long Emission::SaveAdditionalInfo(const std::string& text) {
  // An empty text stores nothing and gives 0, which RecordOrderOutcome writes to NFS_LK_INFADIC.
  // AdditionalInfoOfOrder reads a 0 link as no stored text.
  if (text.empty()) return 0;
  WaitOverlayGuard wait(w_.Op());
  return w_.Dm().InfAdicAppend(text);
}

void Emission::RecordOrderOutcome(long long orderId, const std::string& additionalInfo) {
  const long long infAdicId = SaveAdditionalInfo(additionalInfo);
  w_.Dm().EditarPedidoApply(orderId, {{"NFS_NF_RET", Truncated(Values.DESCSTATUS, 300)},
                                      {"NFS_LK_INFADIC", infAdicId}});
}

long long Emission::AppendReturnRecord(const ReturnValues& values, long long orderId, const std::string& accessKey) {
  // An empty FKNFS_ID, which a Consulted collection does not fill, falls back to orderId. A
  // non-numeric FKNFS_ID becomes a null.
  const erp::Value order = values.FKNFS_ID.empty() ? erp::Value(orderId) : IntegerValue(values.FKNFS_ID);
  // The date and time texts are parsed back into values here, so an empty or unreadable one is
  // stored as a null. NFSR_NF_NUMERO, NFSR_TIPO and NFSR_FINALIDADE come from the labels the
  // collector set.
  return w_.Dm().NFSRetornoAppend({
      {"NFSR_FKNFS_ID", order},
      {"NFSR_PED_NUMERO", values.PED_NUMERO},
      {"NFSR_NF_NUMERO", Composition.NoteNumberText},
      {"NFSR_AMBIENTE", values.AMBIENTE},
      {"NFSR_CHAVEACESSO", accessKey},
      {"NFSR_NF_SERIE", values.NF_SERIE},
      {"NFSR_NF_MODELO", values.NF_MODELO},
      {"NFSR_DATA_AUTORIZACAO", DateValue(values.DATA_AUTORIZACAO)},
      {"NFSR_HORA_AUTORIZACAO", TimeValue(values.HORA_AUTORIZACAO)},
      {"NFSR_RECIBO_CODSTATUS", values.CODSTATUS},
      {"NFSR_RECIBO_DESCSTATUS", Truncated(values.DESCSTATUS, 255)},
      {"NFSR_RECIBO_DATA_ENTREGA", DateValue(values.DATA_ENTREGA)},
      {"NFSR_RECIBO_HORA_ENTREGA", TimeValue(values.HORA_ENTREGA)},
      {"NFSR_TEMPORESPOSTA", IntegerValue(values.TEMPORESPOSTA)},
      {"NFSR_ASSINATURA", std::string("Assinatura Válida")},
      {"NFSR_RECIBO_PROTOCOLO", values.PROTOCOLO},
      {"NFSR_NUM_LOTE", values.NUM_LOTE},
      {"NFSR_RECIBO_NUMERO", values.RECIBO_NUMERO},
      {"NFSR_TIPO", Composition.DirectionLabel},
      {"NFSR_FINALIDADE", Composition.PurposeLabel},
  });
}

std::string Emission::StoredXmlPath(long long orderId) {
  const erp::Rows order = w_.Dm().EditarPedido(orderId);
  // With no order row, or no emission date on it, there is no path to build and the result is
  // empty.
  if (order.empty() || order.front().isNull("NFS_NF_DATA_EMISSAO")) return {};
  const DateTime issued = order.front().dateTime("NFS_NF_DATA_EMISSAO");
  // The folder is the month of the order's emission date, not of its authorization.
  const std::string folder = MonthlyFolder(w_.Engine().Configuracoes().Arquivos().PathNFe, issued.year, issued.month);
  return ExistingFile(folder + NoteFileName(order.front().text("NFS_NF_CHAVEACESSO")));
}

} // namespace pravex::workflows
