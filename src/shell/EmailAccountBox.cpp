/*
 * Builds the group box of the SMTP account: four named line edits and two check boxes, laid out as
 * a form whose last row holds both boxes side by side. The widgets are public members, so the
 * settings code fills and reads them directly once the box exists.
 */
#include "shell/EmailAccountBox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>

namespace pravex::shell {

namespace {

// The object name equals the member's name, and the parent takes ownership, so the edit is deleted
// together with the box.
QLineEdit* Edit(const QString& name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

} // namespace

EmailAccountBox::EmailAccountBox(QWidget* parent) : QGroupBox(QStringLiteral(" Conta de e-mail "), parent) {
  setObjectName(QStringLiteral("gbContaEmail"));
  edtSmtpHost = Edit(QStringLiteral("edtSmtpHost"), this);
  edtSmtpPort = Edit(QStringLiteral("edtSmtpPort"), this);
  // The port text is capped at 10 characters.
  edtSmtpPort->setMaxLength(10);
  edtSmtpUser = Edit(QStringLiteral("edtSmtpUser"), this);
  edtSmtpPass = Edit(QStringLiteral("edtSmtpPass"), this);
  // Password echo masks what is typed without changing the text the settings code reads.
  edtSmtpPass->setEchoMode(QLineEdit::Password);
  cbEmailSSL = new QCheckBox(QStringLiteral("SMTP exige conexão segura"), this);
  cbEmailSSL->setObjectName(QStringLiteral("cbEmailSSL"));
  cbEmailTLS = new QCheckBox(QStringLiteral("TLS"), this);
  cbEmailTLS->setObjectName(QStringLiteral("cbEmailTLS"));
  auto* secure = new QHBoxLayout;
  secure->addWidget(cbEmailSSL);
  secure->addWidget(cbEmailTLS);
  secure->addStretch(1);
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Servidor SMTP:"), edtSmtpHost);
  form->addRow(QStringLiteral("Porta:"), edtSmtpPort);
  form->addRow(QStringLiteral("Usuário:"), edtSmtpUser);
  form->addRow(QStringLiteral("Senha:"), edtSmtpPass);
  form->addRow(secure);
}

} // namespace pravex::shell
