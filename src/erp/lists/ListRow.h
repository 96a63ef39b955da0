#pragma once
// The selected row of a document list, by field name, as the list's dataset holds it.
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <map>

namespace pravex::erp::lists {

class ListRow {
public:
  ListRow() = default;
  explicit ListRow(std::map<QString, QVariant> values) : values_(std::move(values)) {}

  bool Has(const QString& field) const { return values_.count(field) != 0; }
  QVariant Value(const QString& field) const {
    const auto it = values_.find(field);
    return it == values_.end() ? QVariant() : it->second;
  }
  // The field's text as the grid shows it; empty for null or missing fields.
  QString Text(const QString& field) const {
    const QVariant v = Value(field);
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QTime) return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return v.toString();
  }

private:
  std::map<QString, QVariant> values_;
};

} // namespace pravex::erp::lists
