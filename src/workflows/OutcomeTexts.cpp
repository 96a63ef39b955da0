/*
 * Builds the one-line outcome texts. Each text ends in the shared status part, which gets the
 * protocol appended only when one is known.
 */
#include "workflows/OutcomeTexts.h"

namespace pravex::workflows {

namespace {

// " - <status> - <reason>" and the protocol when there is one.
QString StatusText(const QString& status, const std::string& reason, const std::string& protocol) {
  QString text = status + QStringLiteral(" - ") + QString::fromStdString(reason);
  if (!protocol.empty()) text += QStringLiteral(" - protocolo ") + QString::fromStdString(protocol);
  return text;
}

} // namespace

QString SendOutcomeText(const EmissionOutcome& o, ModeloDF model) {
  // An order id of zero means no order was taken, so there is nothing to tell.
  if (o.OrderId == 0) return {};
  // What the note was issued for, as the lists name it.
  struct Words {
    const char *name, *Name, *notSent;
  };
  static constexpr Words kOrder{"pedido", "Pedido", "não enviado"}, kEntry{"entrada", "Entrada", "não enviada"};
  // Entries take the feminine forms, for example "Entrada 12 não enviada: <failure>".
  const Words& w = o.OfEntry ? kEntry : kOrder;
  const QString id = QString::number(o.OrderId);
  // An authority status takes precedence over a failure, and a failure over a stop. With none of
  // the three the text is empty.
  if (!o.CodStatus.empty())
    return (model == moNFCe ? QStringLiteral("NFC-e nº ") : QStringLiteral("NF-e nº ")) +
           QString::fromStdString(o.NoteNumber) + QStringLiteral(" (") + QString::fromUtf8(w.name) + QLatin1Char(' ') +
           id + QStringLiteral("): ") + StatusText(QString::fromStdString(o.CodStatus), o.DescStatus, o.Protocol);
  if (!o.Failure.empty())
    return QString::fromUtf8(w.Name) + QLatin1Char(' ') + id + QLatin1Char(' ') + QString::fromUtf8(w.notSent) +
           QStringLiteral(": ") + QString::fromStdString(o.Failure);
  return o.Stopped ? QString::fromUtf8(w.Name) + QLatin1Char(' ') + id + QStringLiteral(": emissão interrompida.")
                   : QString();
}

QString EventOutcomeText(const QString& what, const std::string& accessKey, int status, const std::string& reason,
                         const std::string& protocol) {
  QString text = what;
  // nNF: nine digits after cUF, AAMM, CNPJ, mod and serie.
  if (accessKey.size() == 44)
    text +=
        QStringLiteral(" da NF-e nº ") + QString::number(QString::fromStdString(accessKey.substr(25, 9)).toLongLong());
  // A key of any other length leaves the number out. For a full key, the nine digits at offset 25
  // lose their leading zeros, so "000001234" gives "nº 1234".
  return text + QStringLiteral(": ") + StatusText(QString::number(status), reason, protocol);
}

QString VoidingOutcomeText(long long first, long long last, int status, const std::string& reason,
                           const std::string& protocol) {
  // The range is inserted as plain numbers, so 10 and 15 give "Inutilização dos números 10 a 15:
  // <status> - <reason>".
  return QStringLiteral("Inutilização dos números %1 a %2: ").arg(first).arg(last) +
         StatusText(QString::number(status), reason, protocol);
}

} // namespace pravex::workflows
