#pragma once
// The animated wait window (TF_Loading): a borderless, input-free window whose only content is a
// large white "Aguarde" that gains a dot every 200 ms.
#include <QTimer>
#include <QWidget>

class QLabel;

namespace pravex::shell {

class F_Loading : public QWidget {
  Q_OBJECT
public:
  explicit F_Loading(QWidget* owner);

  // The label's next text: "Aguarde" → "Aguarde ." → "Aguarde . ." → "Aguarde . . ." → "Aguarde";
  // any other text becomes "Aguarde . . .".
  static QString NextText(const QString& current);

  QString text() const;
  void Step();

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  QLabel* label_;
  QTimer timer_;
};

} // namespace pravex::shell
