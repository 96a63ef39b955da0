/*
 * A QGroupBox holding one radio button per item, laid out vertically or horizontally and grouped
 * in a QButtonGroup whose ids are the item indexes. The group's idToggled is turned into
 * changed(id), emitted only for the button that becomes checked.
 */
#include "shell/RadioGroup.h"

#include <QBoxLayout>
#include <QRadioButton>

namespace pravex::shell {

RadioGroup::RadioGroup(const QString& objectName, const QString& title, const QStringList& items, QWidget* parent,
                       Qt::Orientation orientation)
    : QGroupBox(title, parent) {
  setObjectName(objectName);
  auto* layout = new QBoxLayout(orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
  layout->setContentsMargins(8, 4, 8, 4);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    buttons_.addButton(button, i);
    layout->addWidget(button);
  }
  connect(&buttons_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    // Every switch toggles two buttons; reacting only to the checked one emits once per change,
    // carrying the new index.
    if (checked) Q_EMIT changed(id);
  });
}

void RadioGroup::setItemIndex(int index) {
  // An index with no button leaves the choice unchanged. Re-checking the already checked button
  // emits nothing.
  if (QAbstractButton* b = buttons_.button(index)) b->setChecked(true);
}

QString RadioGroup::itemText() const {
  const QAbstractButton* b = buttons_.checkedButton();
  return b ? b->text() : QString();
}

} // namespace pravex::shell
