#pragma once
// The rows of one list (the client dataset of a list): the first screen as soon as the query
// gives it, the rest as the operator scrolls and, a slice at a time, while the window is idle, so
// the query's transaction ends soon. Client-side sorting by title clicks: the first click on a
// column sorts ascending, the next one descending, the next ascending again; another column starts
// ascending.
#include "erp/lists/ListFetch.h"
#include "erp/lists/ListQuery.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QStringList>

#include <memory>
#include <vector>

namespace pravex::shell::lists {

using erp::lists::ListQuery;

// A column of a grid: the dataset field it shows and its title; hidden columns keep their position.
struct GridColumn {
  QString field;
  QString title;
  bool visible = true;
};

class ListDataset : public QAbstractTableModel {
  Q_OBJECT
public:
  ListDataset(QString name, std::vector<GridColumn> columns, QObject* parent = nullptr);

  const QString& name() const { return name_; }

  // The query the next Reopen runs.
  void setQuery(const ListQuery& query) { query_ = query; }
  const ListQuery& query() const { return query_; }

  // Rows taken at once when the list opens and at each scroll past the last row: more than a
  // screen holds.
  static constexpr std::size_t kScreenRows = 64;

  // Closes and reopens on this connection with the first screen of rows; a failing query leaves
  // the list closed and raises with the database's message.
  void Reopen(const QSqlDatabase& db);
  void Close();
  bool isOpen() const { return open_; }
  // Takes fetched rows (upper-case field names, one value per field), with no rows left to take.
  void Load(const QStringList& fields, std::vector<std::vector<QVariant>> rows);
  // Takes the rows still in the query (sorting and searching need them all).
  void FetchAll();
  // The first row whose field holds the value (compared as text), taking rows until one does; -1
  // when none does.
  int RowOf(const QString& field, const QVariant& value);

  // The title click: sorts the rows and shows the clicked title in bold.
  void TitleClick(int column);
  // The field list of the ascending sort in use (empty after a descending sort).
  const QString& sortFieldNames() const { return sortFieldNames_; }

  // Field values of a row by field name (fields of the query, shown or not).
  QVariant value(int row, const QString& field) const;
  QString text(int row, const QString& field) const;
  const QStringList& fields() const { return fields_; }
  const std::vector<GridColumn>& columns() const { return columns_; }
  int columnOf(const QString& field) const;
  // Shows or hides a grid column (the model-55-only columns of the issued-notes list).
  void setColumnVisible(const QString& field, bool visible);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // Cells open only for selecting and copying their text (the copy mode); nothing is written back.
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

Q_SIGNALS:
  void columnVisibilityChanged();
  // Taking rows after the first screen failed; the list keeps the rows it has.
  void fetchFailed(const QString& message);

private:
  void Take(std::size_t count);
  void TakeIdleSlice();
  void SortBy(int fieldIndex, bool ascending);
  static QString Display(const QVariant& v);

  QString name_;
  std::vector<GridColumn> columns_;
  std::vector<int> columnField_;  // column → index in fields_, -1 when the query lacks the field
  ListQuery query_;
  QStringList fields_;
  std::vector<std::vector<QVariant>> rows_;
  std::unique_ptr<erp::lists::ListCursor> cursor_;
  bool open_ = false;
  QString sortFieldNames_;
  int boldColumn_ = -1;
};

} // namespace pravex::shell::lists
