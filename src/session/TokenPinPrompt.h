#pragma once
// The PIN of an A3 certificate (a token or a smart card), asked of the operator in a masked box when
// the engine first needs it. The engine ends the operation silently, before anything is sent, when the
// operator gives up.
#include "engine/ssl/DadosCertificado.h"
#include "operator/Operator.h"

#include <optional>
#include <string>

namespace pravex::session {

class TokenPinPrompt {
public:
  explicit TokenPinPrompt(Operator& op) : op_(op) {}

  static inline const QString Title = QStringLiteral("Certificado A3");
  // "Informe o PIN do certificado de <company> (token "<label>"):"
  static QString Prompt(const DadosCertificado& certificate);

  // The PIN typed; nothing when the operator cancels.
  std::optional<std::string> operator()(const DadosCertificado& certificate) const;

private:
  Operator& op_;
};

} // namespace pravex::session
