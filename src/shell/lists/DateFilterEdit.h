#pragma once
// A date edit of the list filters that may stay empty ("dd/mm/aaaa").
#include <QDate>
#include <QLineEdit>

#include <optional>

namespace pravex::shell::lists {

class DateFilterEdit : public QLineEdit {
  Q_OBJECT
public:
  DateFilterEdit(const QString& objectName, QWidget* parent = nullptr);
  // The date typed, or nothing when the edit holds no complete valid date.
  std::optional<QDate> date() const;
  void setDate(const QDate& d);
};

} // namespace pravex::shell::lists
