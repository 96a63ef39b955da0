/*
 * Picks one line from an EmissionOutcome in order of precedence: the authority's status when one
 * came back, then the failure text, then the stopped flag. An OrderId of 0 gives an empty text.
 * For example, order 12 with note number 55 and a status on an NF-e reads 'NF-e nº 55 (pedido 12):
 * <status> - <description>', with the protocol appended when present.
 */
#include "shell/SendOutcomeText.h"

namespace pravex::shell {

QString SendOutcomeText(const workflows::EmissionOutcome& o, ModeloDF model) {
  if (o.OrderId == 0) return {};
  const QString order = QStringLiteral("pedido ") + QString::number(o.OrderId);
  if (!o.CodStatus.empty()) {
    QString text = (model == moNFCe ? QStringLiteral("NFC-e nº ") : QStringLiteral("NF-e nº ")) +
                   QString::fromStdString(o.NoteNumber) + QStringLiteral(" (") + order + QStringLiteral("): ") +
                   QString::fromStdString(o.CodStatus) + QStringLiteral(" - ") + QString::fromStdString(o.DescStatus);
    if (!o.Protocol.empty()) text += QStringLiteral(" - protocolo ") + QString::fromStdString(o.Protocol);
    return text;
  }
  if (!o.Failure.empty()) return QStringLiteral("Pedido ") + QString::number(o.OrderId) +
                                 QStringLiteral(" não enviado: ") + QString::fromStdString(o.Failure);
  // With no status, no failure and no stop, the text is empty.
  return o.Stopped ? QStringLiteral("Pedido ") + QString::number(o.OrderId) + QStringLiteral(": emissão interrompida.")
                   : QString();
}

} // namespace pravex::shell
