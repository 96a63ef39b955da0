/*
 * Shows a list dataset in a table whose painting, sizing and read-only editor come from a private
 * delegate that asks the grid for each row's colours. bind ties the grid to one dataset at a time
 * and refits the columns on every model reset, while header clicks go to the dataset's TitleClick
 * and draw the sort arrow. Copy mode is the view's editing state: a double click opens a read-only
 * editor on one cell, and a click elsewhere, an arrow key or LeaveCopyMode closes it. In the
 * issued-notes lists, typed keys become searchKey signals instead of moving the cursor.
 */
#include "shell/lists/ListGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace pravex::shell::lists {

namespace {

constexpr int kMaxColumnWidth = 480;  // a whole name of sixty letters

// Xml lists select whole rows, except while a double click has one cell open for copying.
bool IsXmlList(ListKind k) { return k == ListKind::Xmls || k == ListKind::XmlsEntries; }
// Only these lists pass typed characters and Backspace to the incremental search.
bool IsIssuedList(ListKind k) { return k == ListKind::Issued || k == ListKind::IssuedEntries; }

// Paints each cell with the state colours of its row; an opened cell is a read-only edit.
class StateDelegate : public QStyledItemDelegate {
public:
  explicit StateDelegate(ListGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // Colours are asked for at every paint, so a new clock or NFC-e flag shows on the next
    // repaint.
    const RowColours colours = grid_->coloursOf(index.row());
    // The whole current row is painted as selected even when the selection is one cell, so the row
    // stays marked in item-selection lists.
    const bool currentRow = grid_->currentIndex().row() == index.row();
    const bool selectedCell = opt.state & QStyle::State_Selected;
    if (currentRow || selectedCell) {
      // The row's own selected background wins; otherwise the palette's Highlight is used, and it
      // is also set as the option's Highlight so the style draws the same colour over the fill.
      const QColor back = colours.selectedBackground.value_or(grid_->palette().color(QPalette::Highlight));
      painter->fillRect(opt.rect, back);
      opt.palette.setColor(QPalette::Text, Qt::white);
      opt.palette.setColor(QPalette::HighlightedText, Qt::white);
      opt.palette.setColor(QPalette::Highlight, back);
      opt.backgroundBrush = back;
      // Bold marks the current row alone; a cell that is only selected keeps its normal weight.
      if (currentRow) opt.font.setBold(true);
    } else if (colours.text) {
      opt.palette.setColor(QPalette::Text, *colours.text);
    }
    const QWidget* widget = opt.widget;
    // An option without a widget is drawn with the application's style.
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
  }

  // Columns are as wide as the bold text of the current row, so its values are never cut.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem bold(option);
    bold.font.setBold(true);
    return QStyledItemDelegate::sizeHint(bold, index);
  }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* edit = new QLineEdit(parent);
    // Read-only, so the open editor only lets its text be selected and copied.
    edit->setReadOnly(true);
    return edit;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* edit = static_cast<QLineEdit*>(editor);
    edit->setText(index.data(Qt::DisplayRole).toString());
    // All text is selected at once, so a Copy right after the double click takes the whole value.
    edit->selectAll();
  }
  // Empty, so closing an editor never writes anything back to the model.
  void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

private:
  ListGrid* grid_;
};

} // namespace

ListGrid::ListGrid(ListKind kind, const QString& objectName, QWidget* parent) : QTableView(parent), kind_(kind) {
  setObjectName(objectName);
  // The delegate is parented to the grid, which deletes it with itself.
  setItemDelegate(new StateDelegate(this));
  // No trigger opens an editor on its own; editors open only through the explicit edit call in
  // OpenCell.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(IsXmlList(kind) ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
  // With per-item scrolling the horizontal bar counts columns, so the Left/Right keys move one
  // column per step.
  setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
  setAlternatingRowColors(false);
  setWordWrap(false);
  // Rows are six pixels taller than a line of the font, e.g. 22 pixels for a 16-pixel font.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  verticalHeader()->setVisible(false);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    // Header clicks before any bind do nothing.
    if (!dataset_) return;
    dataset_->TitleClick(column);
    // The arrow of the sorted column: up after the first click, down after the next.
    horizontalHeader()->setSortIndicator(column, dataset_->sortFieldNames().isEmpty() ? Qt::DescendingOrder
                                                                                      : Qt::AscendingOrder);
    horizontalHeader()->setSortIndicatorShown(true);
  });
}

void ListGrid::bind(ListDataset* dataset) {
  // Binding the same dataset again returns early, so its signals are never connected twice.
  if (dataset_ == dataset) return;
  // Every connection from the old dataset to this grid is dropped, so its resets and visibility
  // changes stop reaching it.
  if (dataset_) disconnect(dataset_, nullptr, this, nullptr);
  dataset_ = dataset;
  setModel(dataset);
  connect(dataset, &ListDataset::columnVisibilityChanged, this, &ListGrid::ApplyColumnVisibility);
  connect(dataset, &QAbstractItemModel::modelReset, this, [this] {
    // Rows of a new query come in the query's order.
    horizontalHeader()->setSortIndicatorShown(false);
    FitColumns();
  });
  // Done at once, since the dataset may already hold rows and hidden columns before any signal
  // arrives.
  ApplyColumnVisibility();
  horizontalHeader()->setSortIndicatorShown(false);
  FitColumns();
}

void ListGrid::FitColumns() {
  resizeColumnsToContents();
  // Long texts are cut at a width that keeps the other columns in sight; the key of the note is
  // what operators copy, so it is always whole.
  const auto& columns = dataset_->columns();
  // Needs a bound dataset with a column entry for each header section, since columns is indexed by
  // section number.
  for (int c = 0; c < horizontalHeader()->count(); ++c)
    if (columnWidth(c) > kMaxColumnWidth && columns[static_cast<std::size_t>(c)].field != QLatin1String("CHAVE_NOTA"))
      setColumnWidth(c, kMaxColumnWidth);
}

void ListGrid::ApplyColumnVisibility() {
  if (!dataset_) return;
  const auto& columns = dataset_->columns();
  // Column c of the dataset is section c of the view.
  for (std::size_t c = 0; c < columns.size(); ++c) setColumnHidden(static_cast<int>(c), !columns[c].visible);
}

RowColours ListGrid::coloursOf(int row) const {
  // Without a dataset every row gets default colours.
  if (!dataset_) return {};
  return ColoursOf(kind_, nfce_, *dataset_, row, now());
}

void ListGrid::OpenCell(const QModelIndex& index) {
  if (!index.isValid()) return;
  setCurrentIndex(index);
  edit(index);
}

void ListGrid::LeaveCopyMode() {
  // Copy mode is the editing state, so outside it the editor is left alone.
  if (state() == QAbstractItemView::EditingState) {
    if (QWidget* editor = indexWidget(currentIndex())) closeEditor(editor, QAbstractItemDelegate::NoHint);
    // Set explicitly, so inCopyMode turns false even when no editor widget was found on the
    // current cell.
    setState(QAbstractItemView::NoState);
  }
  // Restores the row selection that a double click on an Xml list switched off.
  if (IsXmlList(kind_)) setSelectionBehavior(QAbstractItemView::SelectRows);
}

void ListGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  // The base double-click handling is never called; the list kind decides which cell opens.
  const QModelIndex at = indexAt(event->position().toPoint());
  if (!at.isValid() || !dataset_) return;
  if (kind_ == ListKind::Orders || kind_ == ListKind::Entries) {
    OpenCell(at);
    return;
  }
  if (IsXmlList(kind_)) setSelectionBehavior(QAbstractItemView::SelectItems);
  // Other kinds always open the CHAVE_NOTA cell of the clicked row, whatever column was hit.
  OpenCell(dataset_->index(at.row(), dataset_->columnOf(QStringLiteral("CHAVE_NOTA"))));
}

void ListGrid::mousePressEvent(QMouseEvent* event) {
  const QModelIndex at = indexAt(event->position().toPoint());
  // A click on the open "REJEIÇÃO NF VINC." cell keeps it open for copying.
  const bool sameRejectionCell = inCopyMode() && at == currentIndex() && dataset_ &&
                                 at.column() == dataset_->columnOf(QStringLiteral("NF_RET"));
  // A click on any other cell, or on empty space, closes the editor before the base view moves the
  // cursor.
  if (!sameRejectionCell && inCopyMode() && at != currentIndex()) LeaveCopyMode();
  QTableView::mousePressEvent(event);
  // Emitted after the base handling, so listeners see the new current cell; a click on empty space
  // emits nothing.
  if (at.isValid() && dataset_) Q_EMIT cellClicked(dataset_->columns()[static_cast<std::size_t>(at.column())].field);
}

void ListGrid::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
  case Qt::Key_Left:
  case Qt::Key_Right: {
    // Left and Right never move the current cell: they close copy mode and scroll by one single
    // step of the bar.
    LeaveCopyMode();
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(bar->value() + (event->key() == Qt::Key_Right ? 1 : -1) * bar->singleStep());
    return;
  }
  case Qt::Key_Up:
  case Qt::Key_Down:
    // The editor is closed first so the base view can move the current row.
    LeaveCopyMode();
    QTableView::keyPressEvent(event);
    return;
  default:
    break;
  }
  // Checked before the search forwarding, since a Copy shortcut can carry text that would
  // otherwise go to the search.
  if (event->matches(QKeySequence::Copy)) {
    QTableView::keyPressEvent(event);
    return;
  }
  // Any key that produces text, or Backspace, goes to the search and is not handled by the view.
  if (IsIssuedList(kind_) && (event->key() == Qt::Key_Backspace || !event->text().isEmpty())) {
    Q_EMIT searchKey(event);
    return;
  }
  QTableView::keyPressEvent(event);
}

} // namespace pravex::shell::lists
