/*
 * Runs the CLI's headless workflow commands on an issuer session. RunOnIssuerSession builds the
 * session over the base folder: a Qt application for fonts, the ERP database connection, and the
 * folder's settings read. It then hands that session to the caller's work. UnlockHomologation and
 * TokenPinFromEnvironment act on that session before the work starts. Any exception raised inside
 * becomes exit code 1.
 */
#include "IssuerSessionRun.h"

#include "AplicacaoGrafica.h"
#include "CertificadoCli.h"

#include "engine/core/EDFeException.h"
#include "session/DataModuleSource.h"

#include <cstdlib>
#include <iostream>

namespace pravex::cli {

bool UnlockHomologation(session::IssuerSession& issuer, const std::string& codeVariable) {
  // The session asks this callback for the access code; an unset variable gives no code at all
  // rather than an empty one.
  const TpAmb ambiente = issuer.EscolherAmbiente(taHomologacao, [&]() -> std::optional<QString> {
    const char* code = std::getenv(codeVariable.c_str());
    if (!code) return std::nullopt;
    return QString::fromUtf8(code);
  });
  if (ambiente == taHomologacao) return true;
  std::cerr << "homologação recusada: código de acesso ausente ou incorreto em $" << codeVariable << "\n";
  return false;
}

bool TokenPinFromEnvironment(session::IssuerSession& issuer, const std::string& pinVariable) {
  const std::string modulo = issuer.Settings().ModuloPKCS11.toStdString();
  // With no PKCS#11 module in the settings, no token can hold the certificate, so nothing is
  // needed.
  if (modulo.empty()) return true;
  DFeSSL& ssl = issuer.Engine().SSL;
  std::string token;
  // When several certificates on the module's tokens match the serial, the last one found names
  // the token.
  for (const DadosCertificado& c : DFeSSL::ListarCertificadosToken(modulo))
    if (c.NumeroSerie == ssl.NumeroSerie()) token = c.Token;
  if (token.empty()) return true; // a certificate of the store
  if (pinVariable.empty()) {
    std::cerr << "o certificado " << ssl.NumeroSerie() << " está no token \"" << token
              << "\": informe o PIN com --pin-env VARIAVEL\n";
    return false;
  }
  // An unset variable raises UsageError here; catching it turns it into false with a message, not
  // a usage exit.
  try {
    PinDoAmbiente(ssl, pinVariable);
  } catch (const UsageError& e) {
    std::cerr << e.what() << "\n";
    return false;
  }
  return true;
}

int RunOnIssuerSession(const std::string& home, Operator& op, const std::function<int(IssuerSessionParts)>& work) {
  // Drawing the DANFE into a PDF needs a GUI application, not a screen.
  const auto app = AplicacaoGrafica();
  try {
    const QString base = QString::fromStdString(home);
    erp::Dm dm(home);
    dm.connect();
    erp::Dm_NFe dmNFe(dm.MyDB());
    session::DataModuleSource erp(dm, dmNFe);
    session::IssuerSession issuer({base, base + QStringLiteral("/pravexnfe.ini"), &erp, &op, {}, {}});
    issuer.Danfe.PrintToPdf = true;
    // The settings are read before `work` runs, so every workflow sees the folder's configuration.
    issuer.LoadIssuerSettings();
    return work({issuer, dm, dmNFe});
  } catch (const SilentAbort&) {
    return 1;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}

} // namespace pravex::cli
