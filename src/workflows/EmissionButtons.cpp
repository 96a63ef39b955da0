// The buttons of the main road: "GERAR XML", "GERAR XML E ENVIAR" and "CONSULTAR XML" on "Saídas",
// "ENVIAR XML" on "Xml Saídas".
#include "workflows/Emission.h"

#include "composition/Messages.h"
#include "engine/core/EDFeException.h"

namespace pravex::workflows {

namespace {

// The list's VALOR; an empty or unreadable value counts as zero.
double OrderValue(const ListRow& row) {
  // VALOR may use a decimal comma: "12,50" becomes "12.50" and reads as 12.5; text that still
  // fails to parse yields 0.
  QString text = row.Text(QStringLiteral("VALOR")).trimmed();
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double value = text.toDouble(&ok);
  return ok ? value : 0;
}

} // namespace

void Emission::GenerateFromSelectedOrder(EmissionAction action, int& selectedColumn) {
  Composition.ComposedAdditionalInfo.clear();
  w_.Paths();
  const std::optional<ListRow> row = w_.SelectedRow(List::Saidas);
  // A missing row, a zero or negative value, or an unreadable one stops here; SilentAbort keeps
  // the caller from showing a second message.
  if (!row || OrderValue(*row) <= 0) {
    w_.Op().ShowMessage(QString::fromUtf8(composition::msg::kOrderValueZero));
    throw SilentAbort();
  }
  CurrentOrderId = row->Value(QStringLiteral("CODIGO")).toLongLong();
  // Stored through the reference so the caller can restore the list's column after a composition
  // failure.
  selectedColumn = w_.SelectedColumn(List::Saidas);
  const int model = Model();
  // A number is reserved only when the order has none linked for this model.
  if (!CheckLinkedNumber(CurrentOrderId, model)) ReserveInvoiceNumber(CurrentOrderId, model);
  long long returnId = 0;
  RunEmissionWorkflow(model, action, returnId);
}

void Emission::btnGerarClick() {
  int column = w_.SelectedColumn(List::Saidas);
  try {
    GenerateFromSelectedOrder(EmissionAction::Generate, column);
  } catch (const SilentAbort&) {
    return;
  } catch (const std::exception& e) {
    w_.Op().ShowMessage(QStringLiteral("Erro ao gerar XML: ") + QString::fromStdString(e.what()));
    w_.Refresh(List::Saidas);
    return;
  }
  // The composer stopped: the column is restored and only "Saídas" is refreshed, without switching
  // page.
  if (!Composition.CompositionFailed.empty()) {
    w_.SetSelectedColumn(List::Saidas, column);
    w_.Refresh(List::Saidas);
    return;
  }
  w_.Refresh(List::Saidas);
  w_.Refresh(List::XmlSaidas);
  w_.BringToFront(pgXmlSaidas);
}

void Emission::btnGerarEnviarNFeClick() {
  int column = w_.SelectedColumn(List::Saidas);
  // No exception is caught here, so SilentAbort and send failures reach the caller.
  GenerateFromSelectedOrder(EmissionAction::GenerateAndSend, column);
  if (!Composition.CompositionFailed.empty()) {
    w_.SetSelectedColumn(List::Saidas, column);
    w_.Refresh(List::Saidas);
    return;
  }
  // Read after the workflow: a note issued off line stays pending in "Xml Saídas", so that page
  // comes forward instead of the notes page.
  const bool offline = w_.Engine().Configuracoes().Geral().FormaEmissao == teOffLine;
  w_.Refresh(List::Saidas);
  w_.Refresh(List::XmlSaidas);
  w_.Refresh(List::NFs);
  w_.BringToFront(offline ? pgXmlSaidas : pgNFs);
}

void Emission::btnEnviarClick() {
  const std::optional<ListRow> row = w_.SelectedRow(List::XmlSaidas);
  if (!row || row->Text(QStringLiteral("NFS_ID")).isEmpty()) return;  // a voiding row
  CurrentOrderId = row->Value(QStringLiteral("NFS_ID")).toLongLong();
  CurrentReturnId = row->Value(QStringLiteral("CODIGO")).toLongLong();
  // A row whose COD_INUT is "102" is refused with the message and focus moves to the update
  // button.
  if (row->Text(QStringLiteral("COD_INUT")) == QLatin1String("102")) {
    w_.Op().ShowMessage(QStringLiteral("Essa numeração encontra-se permanentemente inutilizada!"));
    w_.Focus(Button::AtualizarXML);
    return;
  }
  const int model = Model();
  // Only model 65 checks the off-line deadline; when the check fails nothing is sent.
  if (model == 65 && !CheckOfflineDeadline()) return;
  long long returnId = 0;
  RunEmissionWorkflow(model, EmissionAction::SendStored, returnId);
  w_.Refresh(List::XmlSaidas);
  w_.Refresh(List::NFs);
  w_.BringToFront(pgNFs);
}

void Emission::Btn_ConsultarXmlPedidoClick() {
  ConsultOrderXml();
  w_.Refresh(List::Saidas);
  w_.Refresh(List::NFs);
}

} // namespace pravex::workflows
