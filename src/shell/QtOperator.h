#pragma once
// The operator seam answered by Qt dialogs: message boxes with the standard dialog texts, input
// boxes, the open-file dialog and the main window's wait overlay.
#include "operator/Operator.h"

class QWidget;

namespace pravex::shell {

class WaitOverlay;

class QtOperator : public Operator {
public:
  QtOperator(QWidget* parent, WaitOverlay& wait) : parent_(parent), wait_(wait) {}

  void ShowMessage(const QString& text) override;
  void ShowWarning(const QString& text) override;
  void ShowError(const QString& text) override;
  bool Confirm(const QString& text) override;
  std::optional<QString> InputQuery(const QString& title, const QString& prompt,
                                    const QString& value) override;
  std::optional<QString> MemoInputQuery(const QString& title, const QString& prompt, const QString& value,
                                        int maxLength) override;
  std::optional<QString> PasswordQuery(const QString& title, const QString& prompt) override;
  std::optional<QString> OpenFile(const FileChoice& choice) override;
  void MyFormAguarde() override;
  void CloseWaitOverlay() override;

  // "Arquivos PFX (*.pfx)|*.pfx|Todos os Arquivos (*.*)|*.*" in Qt's form
  // "Arquivos PFX (*.pfx);;Todos os Arquivos (*.*)".
  static QString QtFilter(const QString& filter);

private:
  QWidget* parent_;
  WaitOverlay& wait_;
};

} // namespace pravex::shell
