#pragma once
// What an issuer needs in a test's base folder besides the demo data: the test company's
// certificate in a private store, and a settings file that selects it, trusts the test CA and
// holds the hash of the tests' homologation access code.
#include <QString>

#include <filesystem>
#include <string>

namespace pravex::test {

inline constexpr char kTestAccessCode[] = "CODIGO-DE-TESTE";

// The serial number of the test company's certificate, imported once per process into a store
// of the run (PRAVEXNFE_CERT_STORE points at it).
const std::string& TestCertificateSerial();
// Writes "pravexnfe.ini" into the base folder, with `extra` lines appended.
void WriteIssuerSettings(const std::filesystem::path& home, const std::string& extra = {});

} // namespace pravex::test
