/*
 * Holds the rows of one grid in a table model fed by an erp::lists::ListCursor. Reopen loads the
 * first screen at once and then keeps the cursor while the query has rows left. Further rows come
 * in through Take, driven by the view's fetchMore, by queued idle slices, or by FetchAll. Take
 * appends rows with insert notifications and drops the cursor at the end, so a null cursor_ means
 * every row is loaded. columnField_ maps each grid column to a query field. TitleClick loads
 * everything and then reorders rows_ in place as a layout change.
 */
#include "shell/lists/ListDataset.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFont>
#include <QLocale>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace pravex::shell::lists {

// Each column maps to -1 until Load sees the query's fields.
ListDataset::ListDataset(QString name, std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), name_(std::move(name)), columns_(std::move(columns)),
      columnField_(columns_.size(), -1) {}

// Resetting the cursor stops any queued idle slice from taking rows. Clearing sortFieldNames_
// makes the next title click sort ascending.
void ListDataset::Close() {
  beginResetModel();
  cursor_.reset();
  rows_.clear();
  open_ = false;
  sortFieldNames_.clear();
  endResetModel();
}

void ListDataset::Reopen(const QSqlDatabase& db) {
  Close();
  auto cursor = std::make_unique<erp::lists::ListCursor>(db, query_);
  std::vector<std::vector<QVariant>> first;
  cursor->Take(kScreenRows, first);
  // Load resets cursor_, so the new cursor can only be stored after it. When the first screen
  // already reached the end, no cursor is kept and canFetchMore is false.
  Load(cursor->fields(), std::move(first));
  if (cursor->atEnd()) return;
  cursor_ = std::move(cursor);
  QTimer::singleShot(0, this, &ListDataset::TakeIdleSlice);
}

void ListDataset::Load(const QStringList& fields, std::vector<std::vector<QVariant>> rows) {
  beginResetModel();
  cursor_.reset();
  fields_ = fields;
  // For example, fields ["CODIGO","NOTA"] against Orders map CODIGO to 0, NOTA to 1 and MODELO to
  // -1.
  for (std::size_t c = 0; c < columns_.size(); ++c) columnField_[c] = static_cast<int>(fields_.indexOf(columns_[c].field));
  rows_ = std::move(rows);
  open_ = true;
  sortFieldNames_.clear();
  endResetModel();
}

void ListDataset::Take(std::size_t count) {
  if (!cursor_) return;
  std::vector<std::vector<QVariant>> more;
  QString failure;
  // The failure is held until the rows in `more` are inserted and the cursor is checked, so the
  // signal reaches a consistent model.
  try {
    cursor_->Take(count, more);
  } catch (const std::exception& e) {
    failure = QString::fromStdString(e.what());
  }
  if (!more.empty()) {
    const int first = rowCount();
    // With 64 rows already loaded and 64 new ones, this inserts rows 64 to 127.
    beginInsertRows({}, first, first + static_cast<int>(more.size()) - 1);
    for (auto& row : more) rows_.push_back(std::move(row));
    endInsertRows();
  }
  // Dropping the exhausted cursor ends fetchMore and the idle slices.
  if (cursor_->atEnd()) cursor_.reset();
  if (!failure.isEmpty()) Q_EMIT fetchFailed(failure);
}

// A few milliseconds of rows, then the window's events again, until the query has no more.
void ListDataset::TakeIdleSlice() {
  if (!cursor_) return;
  QElapsedTimer slice;
  slice.start();
  while (cursor_ && slice.elapsed() < 8) Take(kScreenRows);
  if (cursor_) QTimer::singleShot(0, this, &ListDataset::TakeIdleSlice);
}

// Take stops as soon as the cursor reports its end.
void ListDataset::FetchAll() { Take(std::numeric_limits<std::size_t>::max()); }

int ListDataset::RowOf(const QString& field, const QVariant& value) {
  const qsizetype f = fields_.indexOf(field);
  if (f < 0) return -1;
  const QString wanted = value.toString();
  // If the value first appears at row 100 with 64 rows loaded, reaching row 64 takes 64 more rows
  // and the scan goes on. The result is -1 once a Take adds nothing.
  for (int row = 0;; ++row) {
    if (row == rowCount()) {
      if (!cursor_) return -1;
      Take(kScreenRows);
      if (row == rowCount()) return -1;
    }
    if (rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(f)].toString() == wanted) return row;
  }
}

bool ListDataset::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && cursor_ != nullptr; }

void ListDataset::fetchMore(const QModelIndex& parent) {
  if (!parent.isValid()) Take(kScreenRows);
}

Qt::ItemFlags ListDataset::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Editable only so the view opens an editor to copy from; setData is not overridden.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

// Returns a grid column position, not an index into the query fields.
int ListDataset::columnOf(const QString& field) const {
  for (std::size_t c = 0; c < columns_.size(); ++c)
    if (columns_[c].field == field) return static_cast<int>(c);
  return -1;
}

void ListDataset::setColumnVisible(const QString& field, bool visible) {
  const int c = columnOf(field);
  // An unknown field or an unchanged state emits nothing.
  if (c < 0 || columns_[static_cast<std::size_t>(c)].visible == visible) return;
  columns_[static_cast<std::size_t>(c)].visible = visible;
  Q_EMIT columnVisibilityChanged();
}

QVariant ListDataset::value(int row, const QString& field) const {
  // Found by query field, so hidden columns and fields with no column work too.
  const qsizetype f = fields_.indexOf(field);
  if (row < 0 || row >= rowCount() || f < 0) return {};
  return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(f)];
}

QString ListDataset::text(int row, const QString& field) const { return Display(value(row, field)).trimmed(); }

int ListDataset::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ListDataset::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QString ListDataset::Display(const QVariant& v) {
  if (v.isNull()) return {};
  switch (v.typeId()) {
  case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
  case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
  case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
  // 1234.5 shows as "1.234,50".
  case QMetaType::Double: return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 2);
  default: return v.toString();
  }
}

QVariant ListDataset::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  // A column whose field the query lacks stays blank.
  const int f = columnField_[static_cast<std::size_t>(index.column())];
  if (f < 0) return {};
  const QVariant& v = rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(f)];
  if (role == Qt::DisplayRole || role == Qt::EditRole) return Display(v).trimmed();
  if (role == Qt::TextAlignmentRole && v.typeId() == QMetaType::Double)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant ListDataset::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  if (role == Qt::DisplayRole) return columns_[static_cast<std::size_t>(section)].title;
  if (role == Qt::FontRole && section == boldColumn_) {
    QFont bold;
    bold.setBold(true);
    return bold;
  }
  return {};
}

namespace {
// Order of two field values: nulls first, then by their type.
bool Less(const QVariant& a, const QVariant& b) {
  // A null comes before any non-null value, and two nulls are equal.
  if (a.isNull() || b.isNull()) return a.isNull() && !b.isNull();
  const QPartialOrdering order = QVariant::compare(a, b);
  // Values that QVariant cannot order are compared as text.
  if (order == QPartialOrdering::Unordered) return a.toString() < b.toString();
  return order == QPartialOrdering::Less;
}
} // namespace

void ListDataset::SortBy(int fieldIndex, bool ascending) {
  const auto f = static_cast<std::size_t>(fieldIndex);
  // A layout change, not a reset: the views' selection and current row follow their rows, so a
  // button pressed after sorting acts on the row the operator chose.
  Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<int> order(rows_.size());
  std::iota(order.begin(), order.end(), 0);
  // Stable, so equal values keep the query's order; descending swaps the arguments, which puts
  // nulls last.
  std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
    const auto& a = rows_[static_cast<std::size_t>(x)][f];
    const auto& b = rows_[static_cast<std::size_t>(y)][f];
    return ascending ? Less(a, b) : Less(b, a);
  });
  std::vector<int> newRowOf(rows_.size());
  std::vector<std::vector<QVariant>> sorted;
  sorted.reserve(rows_.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    // Order [2,0,1] gives newRowOf[2]=0, newRowOf[0]=1 and newRowOf[1]=2.
    newRowOf[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    sorted.push_back(std::move(rows_[static_cast<std::size_t>(order[i])]));
  }
  rows_ = std::move(sorted);
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& index : before)
    after << this->index(newRowOf[static_cast<std::size_t>(index.row())], index.column());
  changePersistentIndexList(before, after);
  Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ListDataset::TitleClick(int column) {
  if (column < 0 || column >= columnCount()) return;
  const QString field = columns_[static_cast<std::size_t>(column)].field;
  const int f = columnField_[static_cast<std::size_t>(column)];
  const int oldBold = boldColumn_;
  boldColumn_ = column;
  // The bold title moves even when the field is missing and no sort follows.
  if (oldBold >= 0) Q_EMIT headerDataChanged(Qt::Horizontal, oldBold, oldBold);
  Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
  if (f < 0) return;
  // Sorting only the loaded rows would leave the rows fetched later out of order.
  FetchAll();
  if (sortFieldNames_ != field) {
    SortBy(f, true);
    sortFieldNames_ = field;
  } else {
    SortBy(f, false);  // the index "Crescente", which sorts descending
    // Clearing after the descending sort makes the third click sort ascending again.
    sortFieldNames_.clear();
  }
}

} // namespace pravex::shell::lists
