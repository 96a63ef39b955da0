#pragma once
// A read-only grid over a list: state colours, sorting by title clicks, the copy mode (a double
// click opens one cell for selecting and copying its text), sideways scrolling with Left/Right
// and, for the issued-notes lists, the keys of the incremental search.
#include "shell/lists/ListColours.h"

#include <QTableView>

#include <functional>

namespace pravex::shell::lists {

class ListGrid : public QTableView {
  Q_OBJECT
public:
  ListGrid(ListKind kind, const QString& objectName, QWidget* parent = nullptr);

  ListKind kind() const { return kind_; }
  // Binds the grid to a dataset (the model's list of the current model).
  void bind(ListDataset* dataset);
  ListDataset* dataset() const { return dataset_; }

  // Whether the outgoing lists show model 65 (colours of "Xml Saídas").
  void setNFCe(bool nfce) { nfce_ = nfce; viewport()->update(); }
  bool isNFCe() const { return nfce_; }
  // The clock of the colour rules (tests set a fixed one).
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

  RowColours coloursOf(int row) const;
  bool inCopyMode() const { return state() == QAbstractItemView::EditingState; }

Q_SIGNALS:
  // A cell was clicked (the search column of the issued-notes lists).
  void cellClicked(const QString& field);
  // A key meant for the incremental search: a character or Backspace.
  void searchKey(QKeyEvent* event);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  void ApplyColumnVisibility();
  void FitColumns();
  void OpenCell(const QModelIndex& index);
  void LeaveCopyMode();

  ListKind kind_;
  ListDataset* dataset_ = nullptr;
  bool nfce_ = false;
};

} // namespace pravex::shell::lists
