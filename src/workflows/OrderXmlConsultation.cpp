/*
 * Asks the authority about an order's pending XML. The engine's earlier results are cleared first.
 * The note is then loaded from the in-processing folder, or from a file the operator picks, and
 * the reply is shown and collected. Only a reply that carries a protocol goes on to store the note
 * in the model's folder and record it on the order. Any failure other than a silent abort ends in
 * one error message.
 */
#include "workflows/OrderXmlConsultation.h"

#include "erp/Sql.h"
#include "workflows/NoteFolders.h"
#include "workflows/RecordTexts.h"
#include "workflows/WorkflowEnd.h"

namespace pravex::workflows {

void OrderXmlConsultation::ConsultOrderXml(const SelectedRow& order) {
  const ModeloDF model = s_.Model();
  NotasFiscais& notas = s_.Engine().NotasFiscais();
  try {
    // Results left by an earlier send or consultation would otherwise mix into this order's return
    // values.
    state_.ResetReturnValues();
    s_.Last.AccessKey.clear();
    s_.Engine().WebServices().Enviar.Clear();
    s_.Engine().WebServices().Retorno.Clear();
    notas.Clear();
    WorkflowEnd end(s_);
    const ListRow row = order.value_or(ListRow());
    const std::string key = row.Text(QStringLiteral("CHAVE_NOTA")).toStdString();
    const std::string stored = ExistingFile(InProcessingFolder(s_.ExecutableFolder(), model) + NoteFileName(key));
    try {
      // A row without a key, or without its stored file, falls through to the file dialog below.
      // Cancelling that dialog ends the consultation with nothing recorded.
      if (key.empty() || stored.empty()) throw std::runtime_error("XML não encontrado");
      notas.LoadFromFile(stored);
    } catch (const std::exception&) {
      const std::optional<QString> chosen = s_.Op().OpenFile(
          {QStringLiteral("Selecione a NFe"), QString::fromStdString(s_.Engine().Configuracoes().Arquivos().PathSalvar()),
           QStringLiteral("Arquivos NFe (*-nfe.XML)|*-nfe.XML|Arquivos XML (*.XML)|*.XML|Todos os Arquivos (*.*)|*.*"),
           QStringLiteral("*-nfe.XML")});
      if (!chosen) return;
      notas.Clear();
      notas.LoadFromFile(chosen->toStdString());
    }
    const long long orderId = row.Value(QStringLiteral("CODIGO")).toLongLong();
    state_.CurrentOrderId = orderId;
    s_.Engine().Consultar();
    response_.ShowSendResponse(ResponseOf::Consultation, true);
    collector_.CollectReturnValues(model, std::to_string(orderId), ReturnKind::Consulted, 0);
    collector_.AdditionalInfoOfOrder(orderId, notas[0].NFe);
    // A note the authority has no protocol for was never issued: the order stays in "Saídas".
    if (notas[0].NFe.procNFe.nProt.empty()) return;
    // The notes folder is pointed at the model's folder before the note is written.
    s_.Engine().Configuracoes().Arquivos().PathNFe = ModelNotesFolder(s_.ExecutableFolder(), model);
    notas[0].GravarXML();
    ReturnValues& values = state_.Values;
    values.PED_NUMERO = ZeroPadded(orderId, 6);
    // The "0" prefix lets an empty series read as zero, so "" gives "000" and "1" gives "001".
    values.NF_SERIE = ZeroPadded(std::stoll("0" + values.NF_SERIE), 3);
    state_.Composition.NoteNumberText = row.Text(QStringLiteral("NF_NUM")).toStdString();
    // The order's outcome and its return record reach the database together or not at all.
    erp::atomically(s_.Dm().Connection(), [&] {
      records_.RecordOrderOutcome(orderId, state_.Composition.ComposedAdditionalInfo);
      records_.AppendReturnRecord(values, orderId, notas[0].NumID());
    });
    s_.View().BringToFront(pgNFs);
  } catch (const SilentAbort&) {
    throw; // the token's PIN was not given
  } catch (const std::exception& e) {
    s_.Op().ShowMessage(QStringLiteral("Erro ao consultar XML: ") + QString::fromStdString(e.what()));
  }
}

} // namespace pravex::workflows
