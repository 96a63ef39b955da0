/*
 * Records what happens around a send of the engine's first note, on an order of "Saídas" or on an
 * entry, and keeps the copies of that note in "emProcessamento". RecordSendStarting runs just
 * before the note leaves: it writes a copy and marks the row as awaiting an answer. Afterwards
 * either RecordOutcome writes the answer and a return record, or RecordSendFailure keeps the
 * failure and the key on the row. RecordSendEnded then removes the copies the note no longer
 * needs. All these share the EmissionState: KeyToRecord adds the key to the next write of the
 * order, and sendingCopy_ links the start of a send to its end.
 */
#include "workflows/EmissionRecords.h"

#include "erp/Sql.h"
#include "operator/WaitOverlayGuard.h"
#include "workflows/NoteFolders.h"
#include "workflows/RecordTexts.h"
#include "workflows/SendAnswer.h"

#include <filesystem>

namespace pravex::workflows {

erp::Fields EmissionRecords::WithKeyToRecord(erp::Fields fields) const {
  // The key and random code join a write only while KeyToRecord is set; each writer clears it
  // afterwards, so they reach the order once.
  if (state_.KeyToRecord) {
    fields.emplace_back("NFS_NF_CHAVEACESSO", state_.AccessKey);
    fields.emplace_back("NFS_NF_CNF", state_.RandomCode);
  }
  return fields;
}

void EmissionRecords::RecordSendStarting(ModeloDF model) {
  const NotaFiscal& nota = s_.Engine().NotasFiscais()[0];
  // Where the next send looks for it; the engine's own folders are left as the send needs them.
  const std::string copy = InProcessingFolder(s_.ExecutableFolder(), model) + NoteFileName(nota.NumID());
  // Only a copy this send creates is remembered for removal; a file already there is overwritten
  // but stays after the send unless the note ends up authorized.
  sendingCopy_ = std::filesystem::exists(copy) ? std::string() : copy;
  s_.Engine().Gravar(copy, nota.XMLOriginal());
  const std::string awaiting = "0 - Enviada à SEFAZ, aguardando a resposta";
  // An entry gets only its status text; an order may also take the key and random code.
  if (state_.Source == erp::NoteSource::Entry)
    s_.Dm().EditarEntradaApply(state_.CurrentOrderId, {{"NFE_NF_RET", awaiting}});
  else
    s_.Dm().EditarPedidoApply(state_.CurrentOrderId, WithKeyToRecord({{"NFS_NF_RET", awaiting}}));
  state_.KeyToRecord = false;
}

void EmissionRecords::RecordSendEnded() {
  std::error_code ignored; // a copy left behind is consulted first next time, never lost
  // A failed removal is ignored on purpose.
  if (!sendingCopy_.empty()) std::filesystem::remove(sendingCopy_, ignored);
  sendingCopy_.clear();
  // An authorized note is pending no more: the copy "GERAR XML" left for it goes too.
  NotasFiscais& notas = s_.Engine().NotasFiscais();
  // Nothing more goes when there is no note, it is not confirmed, or it has no NumID to build the
  // file name from.
  if (notas.Count() == 0 || !notas[0].Confirmada() || notas[0].NumID().empty()) return;
  // The model is taken from the note itself, where ide.mod 65 maps to moNFCe and any other value
  // to moNFe.
  const ModeloDF model = notas[0].NFe.ide.mod == 65 ? moNFCe : moNFe;
  std::filesystem::remove(InProcessingFolder(s_.ExecutableFolder(), model) + NoteFileName(notas[0].NumID()), ignored);
}

std::string EmissionRecords::LastSendStatus(const std::exception* failure) const {
  const SendAnswer answer = AnswerOfSend(s_.Engine());
  // A batch still in process keeps its receipt, by which the authority answers later.
  const std::string& receipt = s_.Engine().WebServices().Retorno.Recibo;
  // For example, cStat 105 with receipt R gives "105 - <xMotivo> (recibo R)"; with no receipt it
  // falls to the plain form below.
  if (answer.cStat == 105 && !receipt.empty())
    return std::to_string(answer.cStat) + " - " + answer.xMotivo + " (recibo " + receipt + ")";
  if (answer.cStat > 0) return std::to_string(answer.cStat) + " - " + answer.xMotivo;
  // No answer of the authority: the failure's own message.
  return "0 - " + QString::fromUtf8(failure ? failure->what() : "").simplified().toStdString();
}

void EmissionRecords::RecordSendFailure(long long orderId, ModeloDF model, const std::string& randomCode,
                                        const std::string& accessKey) {
  // A failure text set earlier wins; otherwise the status of the last send is used.
  if (state_.LastFailure.empty()) state_.LastFailure = LastSendStatus(nullptr);
  // With the path cleared, RecordSendEnded leaves the copy in "emProcessamento" for the next
  // attempt.
  sendingCopy_.clear(); // the pending copy is the failure's now
  if (state_.Source == erp::NoteSource::Entry)
    s_.Dm().EditarEntradaApply(orderId,
                               {{"NFE_NF_RET", Truncated(state_.LastFailure, 300)}, {"NFE_NF_CHAVEACESSO", accessKey}});
  else
    s_.Dm().EditarPedidoApply(orderId, {{"NFS_NF_RET", Truncated(state_.LastFailure, 300)},
                                        {"NFS_NF_CNF", randomCode},
                                        {"NFS_NF_CHAVEACESSO", accessKey}});
  state_.KeyToRecord = false;
  // Without a key the document was never generated and has no file name.
  if (!accessKey.empty() && s_.Engine().NotasFiscais().Count() > 0)
    SaveCopy(InProcessingFolder(s_.ExecutableFolder(), model), false);
  // Callers treat any non-empty CompositionFailed as a stopped workflow.
  state_.Composition.CompositionFailed = "Sim";
}

long long EmissionRecords::SaveAdditionalInfo(const std::string& text) {
  // Empty text appends nothing and links 0 on the order.
  if (text.empty()) return 0;
  WaitOverlayGuard wait(s_.Op());
  return s_.Dm().InfAdicAppend(text);
}

void EmissionRecords::RecordOrderOutcome(long long orderId, const std::string& additionalInfo) {
  const long long infAdicId = SaveAdditionalInfo(additionalInfo);
  s_.Dm().EditarPedidoApply(orderId, WithKeyToRecord({{"NFS_NF_RET", Truncated(state_.Values.DESCSTATUS, 300)},
                                                      {"NFS_LK_INFADIC", infAdicId}}));
}

long long EmissionRecords::AppendReturnRecord(const ReturnValues& values, long long orderId, const std::string& accessKey) {
  // The order named in the collected values is preferred; the argument is used only when FKNFS_ID
  // is empty. An entry's id goes into NFSR_FKNFE_ID instead.
  const erp::Value order = values.FKNFS_ID.empty() ? erp::Value(orderId) : IntegerValue(values.FKNFS_ID);
  const bool entry = state_.Source == erp::NoteSource::Entry;
  return s_.Dm().NFSRetornoAppend({
      {entry ? "NFSR_FKNFE_ID" : "NFSR_FKNFS_ID", order},
      {"NFSR_PED_NUMERO", values.PED_NUMERO},
      {"NFSR_NF_NUMERO", state_.Composition.NoteNumberText},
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
      {"NFSR_ASSINATURA", Truncated(state_.Signature, 30)},
      {"NFSR_RECIBO_PROTOCOLO", values.PROTOCOLO},
      {"NFSR_NUM_LOTE", values.NUM_LOTE},
      {"NFSR_RECIBO_NUMERO", values.RECIBO_NUMERO},
      {"NFSR_TIPO", state_.Composition.DirectionLabel},
      {"NFSR_FINALIDADE", state_.Composition.PurposeLabel},
  });
}

long long EmissionRecords::RecordOutcome() {
  long long returnId = 0;
  // The order's outcome and its return record reach the database together or not at all.
  erp::atomically(s_.Dm().Connection(), [&] {
    if (state_.Source == erp::NoteSource::Entry)
      s_.Dm().EditarEntradaApply(state_.CurrentOrderId, {{"NFE_NF_RET", Truncated(state_.Values.DESCSTATUS, 300)},
                                                         {"NFE_NF_CHAVEACESSO", state_.AccessKey}});
    else RecordOrderOutcome(state_.CurrentOrderId, state_.Composition.ComposedAdditionalInfo);
    returnId = AppendReturnRecord(state_.Values, state_.CurrentOrderId, state_.AccessKey);
  });
  // Cleared even for an entry, whose write never reads it.
  state_.KeyToRecord = false;
  return returnId;
}

void EmissionRecords::SaveCopy(const std::string& folder, bool monthly) {
  auto& arquivos = s_.Engine().Configuracoes().Arquivos();
  // These settings stay on the engine after the write, so later saves that do not set them again
  // use this folder and this choice.
  arquivos.setSepararPorMes(monthly);
  arquivos.PathNFe = folder;
  s_.Engine().NotasFiscais()[0].GravarXML();
}

std::string EmissionRecords::StoredXmlPath(long long orderId) {
  const erp::Rows order = s_.Dm().EditarPedido(orderId);
  // An order with no issue date has no monthly folder to look in, so the answer is empty.
  if (order.empty() || order.front().isNull("NFS_NF_DATA_EMISSAO")) return {};
  const DateTime issued = order.front().dateTime("NFS_NF_DATA_EMISSAO");
  const std::string folder = MonthlyFolder(s_.Engine().Configuracoes().Arquivos().PathNFe, issued.year, issued.month);
  return ExistingFile(folder + NoteFileName(order.front().text("NFS_NF_CHAVEACESSO")));
}

} // namespace pravex::workflows
