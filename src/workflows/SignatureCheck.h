#pragma once
// "Validar Assinatura" of the engine-operations panel: the signature of the loaded note checked on
// its file again. The result stays on the session (SignatureResult) for the return record.
#include "workflows/SessionTypes.h"

#include <string>

namespace pravex::workflows {

class SignatureCheck {
public:
  explicit SignatureCheck(IssuerSession& s) : s_(s) {}

  // "Assinatura Válida", or "Erro: " and the engine's text; empty when the operator cancelled the
  // choice of a file.
  std::string btnValidarAssinaturaClick();

private:
  IssuerSession& s_;
};

} // namespace pravex::workflows
