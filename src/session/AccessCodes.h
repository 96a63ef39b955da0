#pragma once
// The access codes that unlock the homologation environment. They live in the settings file as
// salted PBKDF2 hashes (section "Ambiente", key "CodigosHomologacao"), never in the clear; a file
// without the key uses the hashes of the two codes the program has always accepted.
// Codes are compared ignoring letter case: the typed text is upper-cased before hashing.
#include <QString>
#include <QStringList>

class QSettings;

namespace pravex::session {

class AccessCodes {
public:
  explicit AccessCodes(QStringList entries) : entries_(std::move(entries)) {}
  static AccessCodes FromSettings(QSettings& settings);

  bool Matches(const QString& typed) const;

  // A settings entry "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" for a code, with a fresh
  // random salt.
  static QString MakeEntry(const QString& code, int iterations = 100000);

private:
  QStringList entries_;
};

} // namespace pravex::session
