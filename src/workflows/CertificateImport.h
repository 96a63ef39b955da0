#pragma once
// Putting the company's A1 certificate into the program's certificate store from a PFX file, when the
// store holds none yet: the file is chosen, its password asked (and never kept), and the imported
// certificate becomes the one the settings name.
#include "workflows/SessionTypes.h"

#include <functional>
#include <optional>

namespace pravex::workflows {

class CertificateImport {
public:
  // `askPassword`: the PFX's password, read without echo; nothing when the operator cancels.
  CertificateImport(IssuerSession& s, std::function<std::optional<QString>()> askPassword)
      : s_(s), askPassword_(std::move(askPassword)) {}

  // True when the store holds no certificate that carries a CNPJ (the store is read again).
  bool StoreIsEmpty();
  // Asks whether to import, then the file and its password; the imported certificate's serial
  // number, or nothing when the operator declined or the import failed (the reason shown).
  std::optional<QString> OfferImport();
  // The same without the question.
  std::optional<QString> ImportPfx();

private:
  IssuerSession& s_;
  std::function<std::optional<QString>()> askPassword_;
};

} // namespace pravex::workflows
