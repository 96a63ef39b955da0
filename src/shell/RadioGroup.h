#pragma once
// A titled group of radio buttons with one chosen item (ItemIndex). Every change of the choice,
// by the operator or by the program, is announced, as the settings handlers expect.
#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

namespace pravex::shell {

class RadioGroup : public QGroupBox {
  Q_OBJECT
public:
  RadioGroup(const QString& objectName, const QString& title, const QStringList& items, QWidget* parent = nullptr,
             Qt::Orientation orientation = Qt::Vertical);

  int itemIndex() const { return buttons_.checkedId(); }
  void setItemIndex(int index);
  QString itemText() const;
  QAbstractButton* item(int index) const { return buttons_.button(index); }

Q_SIGNALS:
  void changed(int index);

private:
  QButtonGroup buttons_;
};

} // namespace pravex::shell
