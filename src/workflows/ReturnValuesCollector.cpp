/*
 * Fills state_.Values, together with the number, direction and purpose labels and the random code
 * in state_, for the return record that Emission's recording methods write next. The sources
 * depend on the ReturnKind. Consulted and SentAndConsulted read the loaded note and its protocol.
 * OffLine and Epec use the current moment with status "0". Generated uses the note's environment
 * and status "0". Any other kind reads the authority's answer to the send. An exception closes the
 * wait overlay and ends the collection, leaving the values filled up to that point.
 */
#include "workflows/ReturnValuesCollector.h"

#include "composition/RowView.h"
#include "workflows/EpecStatus.h"
#include "workflows/OfflineDeadline.h"
#include "workflows/RecordTexts.h"
#include "workflows/SendAnswer.h"

namespace pravex::workflows {

void ReturnValuesCollector::LabelsFromNote(const NFe& nfe) {
  state_.Composition.DirectionLabel = DirectionText(nfe.ide.tpNF);
  state_.Composition.PurposeLabel = PurposeText(nfe.ide.finNFe);
}

void ReturnValuesCollector::AdditionalInfoOfOrder(long long orderId, const NFe& nfe) {
  const erp::Rows order = s_.Dm().EditarPedido(orderId);
  // A missing order, or a 0 link, means there is no stored text, so the note's own infCpl is used
  // instead.
  const erp::Rows stored =
      order.empty() || order.front().integer("NFS_LK_INFADIC") == 0 ? erp::Rows{}
                                                                     : s_.Dm().InfAdic(order.front().integer("NFS_LK_INFADIC"));
  state_.Composition.ComposedAdditionalInfo = stored.empty() ? nfe.infAdic.infCpl : stored.front().text("INFADIC_INFCOMPL");
}

void ReturnValuesCollector::LabelsFromGeneration(const NFe& nfe) {
  // A later send keeps the number and labels recorded at generation (CurrentReturnId). With no
  // such record, only the labels are taken from the note, and NoteNumberText is left unchanged.
  const erp::Rows generation = s_.Dm().EditarRetorno(state_.CurrentReturnId);
  if (generation.empty()) return LabelsFromNote(nfe);
  state_.Composition.NoteNumberText = generation.front().text("NFSR_NF_NUMERO");
  state_.Composition.DirectionLabel = generation.front().text("NFSR_TIPO");
  state_.Composition.PurposeLabel = generation.front().text("NFSR_FINALIDADE");
}

void ReturnValuesCollector::CollectReturnValues(ModeloDF model, const std::string& lot, ReturnKind kind,
                                                long long elapsed) {
  try {
    NFeEngine& engine = s_.Engine();
    ReturnValues& v = state_.Values;
    // A Consulted collection reads no identification rows, so these three fields keep whatever
    // they held.
    if (kind != ReturnKind::Consulted) {
      const composition::RowView id = composition::RowView::First(state_.Identification);
      v.FKNFS_ID = id.Text("NUMERO");
      v.PED_NUMERO = id.Has("NF_PEDIDO") ? id.Text("NF_PEDIDO") : std::string(); // an entry has no order
      v.NF_SERIE = id.Text("SERIE");
    }
    const DateTime now = s_.Now();
    if (kind == ReturnKind::Consulted || kind == ReturnKind::SentAndConsulted) {
      const NFe& nfe = engine.NotasFiscais()[0].NFe;
      v.NF_MODELO = std::to_string(nfe.ide.mod);
      // The note's series replaces the one taken from the identification: series 1 gives "001".
      v.NF_SERIE = ZeroPadded(nfe.ide.serie, 3);
      v.AMBIENTE = EnvironmentText(engine.WebServices().Consulta.TpAmb);
      v.CODSTATUS = std::to_string(nfe.procNFe.cStat);
      v.DESCSTATUS = nfe.procNFe.xMotivo;
      const DateTime authorized = s_.OnIssuerClock(nfe.procNFe.dhRecbto);
      const DateTime issued = s_.OnIssuerClock(nfe.ide.dEmi);
      v.DATA_AUTORIZACAO = DateText(authorized);
      v.HORA_AUTORIZACAO = TimeText(authorized);
      v.DATA_ENTREGA = DateText(issued);
      v.HORA_ENTREGA = TimeText(issued);
      // Nothing was sent and timed, so the response time is "0".
      v.TEMPORESPOSTA = "0";
      v.PROTOCOLO = engine.WebServices().Consulta.Protocolo;
      v.NUM_LOTE = lot;
      LabelsFromNote(nfe);
      // cNF 123 gives "00000123".
      state_.RandomCode = ZeroPadded(nfe.ide.cNF, 8);
      return;
    }
    v.NF_MODELO = std::to_string(ModeloDFCodigo(model));
    if (kind == ReturnKind::OffLine || kind == ReturnKind::Epec) {
      v.AMBIENTE = EnvironmentText(s_.Settings().Ambiente);
      v.CODSTATUS = "0";
      v.DESCSTATUS = kind == ReturnKind::Epec ? kEpecStatus : kOffLineStatus;
      // The lot is kept only for EPEC; an offline note leaves it empty.
      v.NUM_LOTE = kind == ReturnKind::Epec ? lot : std::string();
      v.DATA_AUTORIZACAO = DateText(now);
      v.HORA_AUTORIZACAO = TimeText(now);
      // The 24-hour deadline is counted from the columns the list shows as the receipt's moment.
      v.DATA_ENTREGA = DateText(now);
      v.HORA_ENTREGA = TimeText(now);
      return;
    }
    if (kind == ReturnKind::Generated) {
      // The environment comes from the generated note, not from the settings. Authorization and
      // protocol stay empty.
      v.AMBIENTE = EnvironmentText(engine.NotasFiscais()[0].NFe.ide.tpAmb);
      v.CODSTATUS = "0";
      v.DESCSTATUS = "XML gerado e não enviado";
      v.DATA_ENTREGA = DateText(now);
      v.HORA_ENTREGA = TimeText(now);
      return;
    }
    const SendAnswer sent = AnswerOfSend(engine);
    // Without identification rows the emission moment is a null DateTime, so its texts are empty
    // and are stored as nulls.
    const DateTime issued = state_.Identification.empty() ? DateTime{} : state_.Identification.front().dateTime("DTHR_EMISSAO");
    v.AMBIENTE = EnvironmentText(sent.tpAmb);
    v.CODSTATUS = std::to_string(sent.cStat);
    v.DESCSTATUS = sent.xMotivo;
    // The authority answers on its own clock; the record keeps every moment on the issuer's.
    const DateTime authorized = s_.OnIssuerClock(sent.dhRecbto);
    v.DATA_AUTORIZACAO = DateText(authorized);
    v.HORA_AUTORIZACAO = TimeText(authorized);
    v.DATA_ENTREGA = DateText(issued);
    v.HORA_ENTREGA = TimeText(issued);
    // This elapsed time stands for every model except NFC-e, which replaces it below.
    v.TEMPORESPOSTA = std::to_string(elapsed);
    v.PROTOCOLO = sent.Protocolo;
    v.NUM_LOTE = lot;
    if (model == moNFCe) {
      // An NFC-e record keeps the authority's own figures: the receipt of a batch it only received
      // (then polled) and its average service time, which comes with the receipt. A note
      // authorized at once has neither.
      const auto& ws = engine.WebServices();
      // The polled receipt takes precedence over the one given at sending.
      v.RECIBO_NUMERO = ws.Retorno.Recibo.empty() ? ws.Enviar.Recibo : ws.Retorno.Recibo;
      // Without a receipt the time is left empty, and it is stored as a null.
      v.TEMPORESPOSTA = v.RECIBO_NUMERO.empty() ? std::string() : std::to_string(ws.Enviar.TMed);
    }
  } catch (const std::exception&) {
    // The values filled before the failure are kept; nothing is reset.
    s_.Op().CloseWaitOverlay();
  }
}

} // namespace pravex::workflows
