#pragma once
// " Conta de e-mail " of the page "Configurações": the SMTP account the notes are e-mailed through
// (server, port, user, password, secure connection), kept in the ERP's configuration row.
#include <QGroupBox>

class QCheckBox;
class QLineEdit;

namespace pravex::shell {

class EmailAccountBox : public QGroupBox {
  Q_OBJECT
public:
  explicit EmailAccountBox(QWidget* parent = nullptr);

  QLineEdit* edtSmtpHost;
  QLineEdit* edtSmtpPort;
  QLineEdit* edtSmtpUser;
  QLineEdit* edtSmtpPass;
  QCheckBox* cbEmailSSL; // "SMTP exige conexão segura"
  QCheckBox* cbEmailTLS; // "TLS"
};

} // namespace pravex::shell
