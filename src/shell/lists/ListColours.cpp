#include "shell/lists/ListColours.h"

#include "workflows/EpecStatus.h"

namespace pravex::shell::lists {

namespace {

RowColours Painted(const QColor& text, const QColor& selected) { return {text, selected}; }
RowColours OnOwn(const QColor& colour) { return {colour, colour}; }

RowColours OrderColours(const ListDataset& rows, int row) {
  RowColours c;
  if (!rows.text(row, QStringLiteral("NF_NUM")).isEmpty()) c = Painted(kHotLight, kWindowFrame);
  // The answer's code is the number it opens with; four-digit codes must not pass for three-digit ones.
  const QString ret = rows.text(row, QStringLiteral("NF_RET"));
  qsizetype digits = 0;
  while (digits < ret.size() && ret.at(digits).isDigit()) ++digits;
  const QStringView code = QStringView(ret).left(digits);
  if (code == QLatin1String("539") || code == QLatin1String("204")) c = Painted(kLime, kWindowFrame);
  return c;
}

// Date and time of a stored XML, when the row has both.
std::optional<QDateTime> RowMoment(const ListDataset& rows, int row) {
  const QVariant date = rows.value(row, QStringLiteral("REC_DT_ENTREGA"));
  const QVariant time = rows.value(row, QStringLiteral("REC_HR_ENTREGA"));
  if (date.isNull() || time.isNull()) return std::nullopt;
  const QDateTime moment(date.toDate(), time.toTime());
  if (!moment.isValid()) return std::nullopt;
  return moment;
}

RowColours XmlColours(bool nfce, const ListDataset& rows, int row, const QDateTime& now) {
  RowColours c;
  const QString codInut = rows.text(row, QStringLiteral("COD_INUT"));
  if (codInut == QLatin1String("102")) c = OnOwn(kSilver);
  const std::optional<QDateTime> moment = RowMoment(rows, row);
  const QString status = rows.text(row, QStringLiteral("REC_DESCSTATUS"));
  // A note issued in EPEC waits for the state; past its 168 hours it can no longer go as it is.
  if (moment && codInut.isEmpty() && status == QString::fromUtf8(workflows::kEpecStatus))
    return OnOwn(moment->addSecs(168 * 3600) <= now ? kTeal : kEpecPending);
  if (!nfce) return c;
  if (!moment) return c;
  if (status != kOfflineStatus) {
    // An NFC-e not sent within five minutes of its generation can no longer go as it is.
    if (codInut.isEmpty() && moment->secsTo(now) >= 5 * 60) c = OnOwn(kTeal);
  } else if (codInut == QLatin1String("102")) {
    c = OnOwn(kSilver);
  } else if (codInut.isEmpty() && moment->addDays(1) <= now) {
    c = OnOwn(kTeal);
  } else {
    c = OnOwn(kRed);
  }
  return c;
}

RowColours IssuedColours(const ListDataset& rows, int row) {
  const bool cancelled = !rows.text(row, QStringLiteral("CANCELA_PROT")).isEmpty() &&
                         !rows.text(row, QStringLiteral("CANCELA_CODSTATUS")).isEmpty();
  const bool cancelFieldsEmpty = rows.text(row, QStringLiteral("CANCELA_PROT")).isEmpty() &&
                                 rows.text(row, QStringLiteral("CANCELA_CODSTATUS")).isEmpty();
  const bool corrected = !rows.text(row, QStringLiteral("CORR_CODSTATUS")).isEmpty() &&
                         !rows.text(row, QStringLiteral("CORR_PROT")).isEmpty();
  if (cancelled) return OnOwn(kRed);
  if (corrected && cancelFieldsEmpty) return OnOwn(kGreen);
  return {};
}

} // namespace

RowColours ColoursOf(ListKind kind, bool nfce, const ListDataset& rows, int row, const QDateTime& now) {
  switch (kind) {
  case ListKind::Orders:
  case ListKind::Entries: return OrderColours(rows, row);
  case ListKind::Xmls: return XmlColours(nfce, rows, row, now);
  case ListKind::XmlsEntries: return XmlColours(false, rows, row, now);
  case ListKind::Issued:
  case ListKind::IssuedEntries: return IssuedColours(rows, row);
  }
  return {};
}

} // namespace pravex::shell::lists
