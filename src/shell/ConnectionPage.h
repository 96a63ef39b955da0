#pragma once
// The connection page, shown when the ERP's database cannot be opened (no connection file, the
// database missing, the login refused): an embedded database file or a Firebird server, the user and
// password, "Testar conexão", and saving it to the base folder's dbxconnections.ini; or "Abrir a
// demonstração", for a newcomer who has no ERP yet.
#ifndef Q_MOC_RUN
#include "erp/ConnectionParams.h"
#endif

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace pravex::shell {

class ConnectionPage : public QDialog {
  Q_OBJECT
public:
  // `failure`: why the database could not be opened, as the operator reads it.
  ConnectionPage(const QString& baseFolder, const QString& failure, QWidget* parent = nullptr);

  // The connection as typed; a relative file is taken from the base folder.
  erp::ConnectionParams Params() const;
  void ShowParams(const erp::ConnectionParams& params);
  // Tells why the last attempt to open the database failed.
  void ShowFailure(const QString& failure);

  // "Testar conexão": connects with what is typed and says the result.
  void btnTestarClick();
  // "Salvar e conectar": writes the connection to dbxconnections.ini, then asks to open it.
  void btnSalvarClick();

  QLabel* lblFalha;
  QRadioButton* rbArquivo;
  QLineEdit* edtArquivo;
  QPushButton* btnArquivo;
  QRadioButton* rbServidor;
  QLineEdit* edtServidor;
  QSpinBox* edtPorta;
  QLineEdit* edtCaminho;
  QLineEdit* edtUsuario;
  QLineEdit* edtSenha;
  QLabel* lblResultado;
  QPushButton* btnTestar;
  QPushButton* btnSalvar;
  QPushButton* btnDemonstracao;
  QPushButton* btnSair;

Q_SIGNALS:
  // The connection was saved: open the database.
  void ConnectionSaved();
  // "Abrir a demonstração" was pressed.
  void DemoAsked();
  // "Testar conexão" tried to connect.
  void ConnectionTried();

private:
  void ShowKind();

  QString baseFolder_;
};

} // namespace pravex::shell
