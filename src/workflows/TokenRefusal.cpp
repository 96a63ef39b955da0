#include "workflows/TokenRefusal.h"

#include "engine/certificates/DFeTokenPKCS11.h"

namespace pravex::workflows {

void TellTokenRefusal(IssuerSession& s, const std::exception& failure) {
  if (dynamic_cast<const EPINRecusado*>(&failure)) s.Op().ShowError(QString::fromUtf8(failure.what()));
}

} // namespace pravex::workflows
