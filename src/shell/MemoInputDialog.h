#pragma once
// The text box of several lines the workflows ask through MemoInputQuery: a counter of the
// characters typed against the limit, and "OK" only while the text fits, so that no text the
// authority would refuse leaves the box and no typed text is cut.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace pravex::shell {

class MemoInputDialog : public QDialog {
public:
  // `maxLength` 0: no limit and no counter.
  MemoInputDialog(QWidget* parent, const QString& title, const QString& prompt, const QString& value, int maxLength);

  QString Text() const;
  QPlainTextEdit* Memo() const { return memo_; }
  QLabel* Counter() const { return counter_; }
  QPushButton* OkButton() const { return ok_; }

private:
  void Count();

  int maxLength_;
  QPlainTextEdit* memo_;
  QLabel* counter_;
  QPushButton* ok_;
};

} // namespace pravex::shell
