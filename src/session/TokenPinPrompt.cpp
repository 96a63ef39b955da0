/*
 * Builds the PIN question for a certificate and asks the operator for it through the shared
 * Operator; a cancelled query gives an empty result.
 */
#include "session/TokenPinPrompt.h"

namespace pravex::session {

QString TokenPinPrompt::Prompt(const DadosCertificado& c) {
  QString text = QStringLiteral("Informe o PIN do certificado de ") + QString::fromStdString(c.RazaoSocial);
  // The quoted token label is added only when the certificate names one, so otherwise the text
  // ends "...de <company>:".
  if (!c.Token.empty()) text += QStringLiteral(" (token \"%1\")").arg(QString::fromStdString(c.Token));
  return text + QLatin1Char(':');
}

std::optional<std::string> TokenPinPrompt::operator()(const DadosCertificado& certificate) const {
  const std::optional<QString> pin = op_.PasswordQuery(Title, Prompt(certificate));
  if (!pin) return std::nullopt;
  return pin->toStdString();
}

} // namespace pravex::session
