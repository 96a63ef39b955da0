// "CONSULTAR XML" on "Saídas": the situation of an order's pending XML at the authority.
#include "workflows/Emission.h"

#include "workflows/NoteFolders.h"
#include "workflows/RecordTexts.h"
#include "workflows/WorkflowEnd.h"


namespace pravex::workflows {

void Emission::ConsultOrderXml() {
  const int model = Model();
  NotasFiscais& notas = w_.Engine().NotasFiscais();
  try {
    ResetReturnValues();
    notas.Clear();
    // Declared inside the outer try, so its scope ends at every return below and at any throw.
    WorkflowEnd end(w_);
    const ListRow row = w_.SelectedRow(List::Saidas).value_or(ListRow());
    const std::string key = row.Text(QStringLiteral("CHAVE_NOTA")).toStdString();
    const std::string stored = ExistingFile(InProcessingFolder(w_.ExecutableFolder(), model) + NoteFileName(key));
    // A missing key or missing file becomes an exception so that it and a failing LoadFromFile
    // share one fallback: the operator picks the XML by hand.
    try {
      if (key.empty() || stored.empty()) throw std::runtime_error("XML não encontrado");
      notas.LoadFromFile(stored);
    } catch (const std::exception&) {
      const std::optional<QString> chosen = w_.Op().OpenFile(
          {QStringLiteral("Selecione a NFe"), QString::fromStdString(w_.Engine().Configuracoes().Arquivos().PathSalvar()),
           QStringLiteral("Arquivos NFe (*-nfe.XML)|*-nfe.XML|Arquivos XML (*.XML)|*.XML|Todos os Arquivos (*.*)|*.*"),
           QStringLiteral("*-nfe.XML")});
      // Cancelling the dialog ends the consultation with no message.
      if (!chosen) return;
      // Cleared again so the hand-picked file loads into an empty collection, whatever the failed
      // load left in it.
      notas.Clear();
      notas.LoadFromFile(chosen->toStdString());
    }
    const long long orderId = row.Value(QStringLiteral("CODIGO")).toLongLong();
    CurrentOrderId = orderId;
    w_.Engine().Consultar();
    ShowSendResponse(2, true);
    CollectReturnValues(model, std::to_string(orderId), 3, 0);
    AdditionalInfoOfOrder(orderId, notas[0].NFe);
    // A note the authority has no protocol for was never issued: the order stays in "Saídas".
    if (notas[0].NFe.procNFe.nProt.empty()) return;
    w_.Engine().Configuracoes().Arquivos().PathNFe = ModelNotesFolder(w_.ExecutableFolder(), model);
    notas[0].GravarXML();
    RecordOrderOutcome(orderId, Composition.ComposedAdditionalInfo);
    Values.PED_NUMERO = ZeroPadded(orderId, 6);
    // A leading "0" makes an empty series parse as 0 instead of throwing. A series of "1" is read
    // as 1 and padded to three digits.
    Values.NF_SERIE = ZeroPadded(std::stoll("0" + Values.NF_SERIE), 3);
    Composition.NoteNumberText = row.Text(QStringLiteral("NF_NUM")).toStdString();
    AppendReturnRecord(Values, orderId, notas[0].NumID());
    w_.BringToFront(pgNFs);
  } catch (const std::exception& e) {
    w_.Op().ShowMessage(QStringLiteral("Erro ao consultar XML: ") + QString::fromStdString(e.what()));
  }
}

} // namespace pravex::workflows
