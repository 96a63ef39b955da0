/*
 * Imports the test company's certificate once per process into a store under RunFolder(), with
 * PRAVEXNFE_CERT_STORE pointing at it. It then writes a settings file that names that serial, the
 * access-code entry and the test CA bundle, followed by the caller's lines.
 */
#include "support/IssuerTestHome.h"

#include "engine/certificates/DFeCertStore.h"
#include "session/AccessCodes.h"
#include "support/DemoHome.h"
#include "support/SefazSim.h"

#include <cstdlib>
#include <fstream>

namespace pravex::test {
namespace fs = std::filesystem;

const std::string& TestCertificateSerial() {
  static const std::string serial = [] {
    const fs::path store = RunFolder() / "certificados";
    setenv("PRAVEXNFE_CERT_STORE", store.c_str(), 1);
    DFeCertStore s(store.string());
    return s.Importar(ReadFile(PkiFile("empresa.pfx")), PfxPassword()).NumeroSerie;
  }();
  return serial;
}

void WriteIssuerSettings(const fs::path& home, const std::string& extra) {
  // The file is truncated, so an earlier settings file is replaced, and `extra` is written last
  // with no newline added after it.
  std::ofstream(home / "pravexnfe.ini", std::ios::binary | std::ios::trunc)
      << "[Certificado]\nNumSerie=" << TestCertificateSerial() << "\n\n[Ambiente]\nCodigosHomologacao="
      << session::AccessCodes::MakeEntry(QString::fromLatin1(kTestAccessCode), 1000).toStdString()
      << "\n\n[WebService]\nCABundle=" << PkiFile("ca.pem") << "\n"
      << extra;
}

} // namespace pravex::test
