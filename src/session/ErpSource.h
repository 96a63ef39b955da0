#pragma once
// What the shell reads from the ERP's data module: the configuration row, the issuing company and
// the users.
#include "session/IssuerSettingsFile.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace pravex::erp {
class Dm_NFe;
}

namespace pravex::session {

// The columns of the configuration row (EMP_CONF_NFE) the settings use; empty without a row.
struct ConfRow {
  QString UF_WS, HOST_WS, PORTA_WS, USUARIO_WS, SENHA_WS;
  QString HOST_EMAIL, PORTA_EMAIL, USUARIO_EMAIL, SENHA_EMAIL, SSL_EMAIL, TLS_EMAIL;
  QString ATIVAR_FUNCOES, CSC_ID, CSC;
};

struct Usuario {
  int USER_ID = 0;
  QString USER_NOME;
};

class ErpSource {
public:
  virtual ~ErpSource() = default;
  virtual ConfRow Conf() = 0;
  virtual EmitenteFields Emitente() = 0;
  virtual QList<Usuario> Usuarios() = 0;
  // The connection the lists query.
  virtual QSqlDatabase Connection() = 0;
  // The data module the workflows read and write through.
  virtual erp::Dm_NFe& DataModule() = 0;
};

} // namespace pravex::session
