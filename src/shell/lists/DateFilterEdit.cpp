/*
 * A line edit masked to two-digit day, two-digit month and four-digit year. Its text turns back
 * into a date only when it forms a complete, real calendar date; otherwise the filter treats it as
 * unset.
 */
#include "shell/lists/DateFilterEdit.h"

namespace pravex::shell::lists {

DateFilterEdit::DateFilterEdit(const QString& objectName, QWidget* parent) : QLineEdit(parent) {
  setObjectName(objectName);
  setInputMask(QStringLiteral("99/99/9999;_"));
  // The width fits the sample text plus a small margin for the frame.
  setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
}

std::optional<QDate> DateFilterEdit::date() const {
  // Incomplete text or an impossible date such as 31/02 fails to parse, which gives nullopt.
  const QDate d = QDate::fromString(text(), QStringLiteral("dd/MM/yyyy"));
  if (!d.isValid()) return std::nullopt;
  return d;
}

void DateFilterEdit::setDate(const QDate& d) { setText(d.toString(QStringLiteral("dd/MM/yyyy"))); }

} // namespace pravex::shell::lists
