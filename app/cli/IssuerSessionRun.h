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

// "--homologacao": the homologation environment opened with the access code of the environment
// variable `codeVariable`; false (and why, on the error output) when it stays closed.
bool UnlockHomologation(session::IssuerSession& issuer, const std::string& codeVariable);

// "--pin-env": when the settings name a certificate on a token, its PIN is the value of the environment
// variable `pinVariable`, since no one is there to type it; false (and why, on the error output) when
// the variable is not given or not set.
bool TokenPinFromEnvironment(session::IssuerSession& issuer, const std::string& pinVariable);

int RunOnIssuerSession(const std::string& home, Operator& op, const std::function<int(IssuerSessionParts)>& work);

} // namespace pravex::cli
