/*
 * Decides whether a row of "Xml Saídas" may still be sent, and tells the operator why when it may
 * not. While the emission mode is off line every row is refused and the engine settings page is
 * shown. Otherwise the time since the row's delivery date and hour is checked against the deadline
 * that its status selects.
 */
#include "workflows/OfflineDeadline.h"

#include <QDateTime>

#include <limits>

namespace pravex::workflows {

namespace {

QDateTime ToQDateTime(const DateTime& d) {
  return QDateTime(QDate(d.year, d.month, d.day), QTime(d.hour, d.minute, d.second));
}

} // namespace

bool OfflineDeadline::CheckOfflineDeadline(const SelectedRow& xml) {
  Operator& op = s_.Op();
  if (s_.Engine().Configuracoes().Geral().FormaEmissao == teOffLine) {
    op.ShowMessage(QStringLiteral("ATENÇÃO: EMISSÃO = OFFLINE! - Verifique a conexão com a internet e altere a "
                                  "\"Forma de Emissão\"."));
    s_.View().BringToFront(pgEngineConfiguracoes);
    return false;
  }
  // An empty selection reads as a default row, whose missing moment then fails the deadline check
  // below.
  const ListRow row = xml.value_or(ListRow());
  const QDateTime generated(row.Value(QStringLiteral("REC_DT_ENTREGA")).toDate(),
                            row.Value(QStringLiteral("REC_HR_ENTREGA")).toTime());
  const QDateTime now = ToQDateTime(s_.Now());
  // A row without its moment cannot show that it is within the deadline.
  const qint64 seconds = generated.isValid() ? generated.secsTo(now) : std::numeric_limits<qint64>::max();
  // An off-line status allows 86400 seconds and any other status 300, so a row generated at 10:00
  // passes until 10:04:59 and is refused from 10:05:00.
  if (row.Text(QStringLiteral("REC_DESCSTATUS")) == QString::fromUtf8(kOffLineStatus)) {
    if (seconds >= 24 * 3600) {
      op.ShowMessage(QStringLiteral("Esta NFC-e(Offline) encontra-se fora do prazo máximo de emissão(24h)!"));
      return false;
    }
  } else if (seconds >= 5 * 60) {
    op.ShowMessage(QStringLiteral("O prazo limite para emissão do \"XML - NFC-e\" é de 05 minutos, e este encontra-se "
                                  "esgotado."));
    return false;
  }
  return true;
}

} // namespace pravex::workflows
