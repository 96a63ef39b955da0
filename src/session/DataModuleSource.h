#pragma once
// The shell's view of the ERP data module: the configuration row, the issuing company, the users
// and the connection MyDB.
#include "erp/Dm.h"
#include "erp/DmNFe.h"
#include "session/ErpSource.h"

namespace pravex::session {

class DataModuleSource : public ErpSource {
public:
  DataModuleSource(erp::Dm& dm, erp::Dm_NFe& dmNFe) : dm_(dm), dmNFe_(dmNFe) {}

  ConfRow Conf() override;
  EmitenteFields Emitente() override;
  QList<Usuario> Usuarios() override;
  QSqlDatabase Connection() override { return dm_.MyDB(); }
  erp::Dm_NFe& DataModule() override { return dmNFe_; }

private:
  erp::Dm& dm_;
  erp::Dm_NFe& dmNFe_;
};

} // namespace pravex::session
