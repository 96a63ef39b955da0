#pragma once
// The access-code prompt (TF_Senha): "Senha:", a password edit and "OK".
// OK with an empty edit asks for a code and stays open; Enter in the edit confirms at once, also
// when it is empty; Esc or closing the window cancels.
#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

namespace pravex {
class Operator;
}

namespace pravex::shell {

class F_Senha : public QDialog {
  Q_OBJECT
public:
  F_Senha(QWidget* parent, Operator& op);

  QString typed() const;
  QLineEdit* edit() const { return edtSenha_; }
  QPushButton* okButton() const { return btnOk_; }

  // Shows the prompt modally, centred on the parent; the typed text, or nothing when cancelled.
  static std::optional<QString> Ask(QWidget* parent, Operator& op);

private:
  void btnOkClick();

  Operator& op_;
  QLineEdit* edtSenha_;
  QPushButton* btnOk_;
};

} // namespace pravex::shell
