#pragma once
// Reads and writes the issuer settings: the operator's choices in the settings file, the web
// service, proxy, e-mail and NFC-e codes of the ERP's configuration row, the issuing company.
// Secrets are never written to the file.
#include "session/ErpSource.h"
#include "session/IssuerSettings.h"

#include <QString>

namespace pravex::session {

class IssuerSettingsStore {
public:
  IssuerSettingsStore(QString settingsFile, QString baseFolder, ErpSource& erp)
      : settingsFile_(std::move(settingsFile)), baseFolder_(std::move(baseFolder)), erp_(erp) {}

  // The settings over `current`: what neither the file nor the ERP holds keeps its value.
  // `tipoEmissaoDefault` is the model last saved in this run (used when the file has none).
  IssuerSettings Load(IssuerSettings current, const QString& tipoEmissaoDefault) const;
  // Writes every key of the file (what the page does not show as the file had it) and the e-mail
  // account, when changed, to the ERP's configuration row; returns the "Tipo de Emissão" written.
  // Raises when either cannot be written: the operator's choices would be lost without a word.
  QString Save(const IssuerSettings& settings) const;

  // "Recursos/Logomarca.jpg" of the base folder when it exists, else empty.
  QString LogoFile() const;

  // The file's form of the settings.
  static IssuerSettingsFile ToFile(const IssuerSettings& settings);

private:
  // The account's password stays where the ERP keeps it, never in the file.
  void SaveEmailAccount(const IssuerSettings& settings) const;

  QString settingsFile_;
  QString baseFolder_;
  ErpSource& erp_;
};

} // namespace pravex::session
