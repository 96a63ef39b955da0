/*
 * Builds the access-code dialog: a password edit and an OK button side by side, at a fixed width
 * of 300. Ask runs it modally and returns the typed text, or nothing when it is cancelled. OK
 * refuses an empty edit through the operator's message, while Enter in the edit accepts at once.
 */
#include "shell/F_Senha.h"

#include "operator/Operator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pravex::shell {

F_Senha::F_Senha(QWidget* parent, Operator& op) : QDialog(parent), op_(op) {
  setObjectName(QStringLiteral("F_Senha"));
  setWindowTitle(QStringLiteral("Senha"));
  auto* label = new QLabel(QStringLiteral("Senha:"), this);
  edtSenha_ = new QLineEdit(this);
  edtSenha_->setObjectName(QStringLiteral("edtSenha"));
  edtSenha_->setEchoMode(QLineEdit::Password);
  label->setBuddy(edtSenha_);
  btnOk_ = new QPushButton(QStringLiteral("OK"), this);
  btnOk_->setObjectName(QStringLiteral("btnOk"));
  // Enter belongs to the edit (it confirms even when empty), not to the button.
  btnOk_->setAutoDefault(false);
  btnOk_->setDefault(false);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(edtSenha_, 1);
  layout->addWidget(btnOk_);
  connect(btnOk_, &QPushButton::clicked, this, &F_Senha::btnOkClick);
  // Enter goes straight to accept and skips the empty check in btnOkClick, so Ask can return an
  // empty string.
  connect(edtSenha_, &QLineEdit::returnPressed, this, &QDialog::accept);
  setFixedWidth(300);
}

QString F_Senha::typed() const { return edtSenha_->text(); }

void F_Senha::btnOkClick() {
  // The dialog stays open after the message, with focus back in the edit, so the operator can type
  // and try again.
  if (edtSenha_->text().isEmpty()) {
    op_.ShowMessage(QStringLiteral("Digite uma senha !"));
    edtSenha_->setFocus();
    return;
  }
  accept();
}

std::optional<QString> F_Senha::Ask(QWidget* parent, Operator& op) {
  F_Senha dialog(parent, op);
  // Moves the dialog so that its own centre lands on the parent's centre; with no parent, Qt's
  // default placement is used.
  if (parent) dialog.move(parent->geometry().center() - dialog.rect().center());
  // Esc and closing the window reject the dialog, which gives nullopt; this is kept apart from an
  // accepted empty string.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.typed();
}

} // namespace pravex::shell
