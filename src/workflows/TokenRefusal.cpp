#include "workflows/TokenRefusal.h"

#include "engine/certificates/DFeTokenPKCS11.h"

#include <string_view>

namespace pravex::workflows {

namespace {

// The token's refusals as the engine words them; the send may carry one on in an exception of its own.
constexpr std::string_view kRefusals[] = {
    "O cartão não pode ser acessado porque o PIN errado foi apresentado.",
    "O cartão não pode ser acessado porque o número máximo de tentativas de entrada de PIN foi atingido",
    "Falha ao Definir PIN do Certificado. Erro: ",
};

} // namespace

bool TokenRefused(const std::exception& failure) {
  if (dynamic_cast<const EPINRecusado*>(&failure)) return true;
  const std::string_view text = failure.what();
  for (std::string_view refusal : kRefusals)
    if (text.find(refusal) != std::string_view::npos) return true;
  return false;
}

void TellTokenRefusal(IssuerSession& s, const std::exception& failure) {
  if (TokenRefused(failure)) s.Op().ShowError(QString::fromUtf8(failure.what()));
}

} // namespace pravex::workflows
