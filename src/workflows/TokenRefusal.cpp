#include "workflows/TokenRefusal.h"

#include "engine/certificates/DFeTokenPKCS11.h"

#include <string_view>

namespace pravex::workflows {

namespace {

// The send may carry the token's refusal on in an exception of its own: known then by its words.
constexpr std::string_view kRefusals[] = {kPinErrado, kPinBloqueado, kFalhaPin};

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
