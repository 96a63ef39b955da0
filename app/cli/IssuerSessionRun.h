#pragma once
// The commands that run the program's workflows do so on an issuer session over a base folder, with
// no window: a GUI application for drawing PDFs, the ERP database of the folder's connection files,
// the folder's settings read. A failure's text goes to the error output and gives exit code 1.
#include "erp/Dm.h"
#include "erp/DmNFe.h"
#include "operator/Operator.h"
#include "session/IssuerSession.h"

#include <functional>
#include <string>

namespace pravex::cli {

struct IssuerSessionParts {
  session::IssuerSession& issuer;
  erp::Dm& dm;
  erp::Dm_NFe& dmNFe;
};

int RunOnIssuerSession(const std::string& home, Operator& op, const std::function<int(IssuerSessionParts)>& work);

} // namespace pravex::cli
