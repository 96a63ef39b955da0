/*
 * Checks typed access codes against salted PBKDF2-SHA256 entries, and makes new entries.
 * FromSettings reads the list from the settings, or uses the built-in entries. Matches parses each
 * entry, derives a hash of the typed text with that entry's salt and iteration count, and compares
 * it. MakeEntry writes the same format, and both paths go through Derive, so its upper-casing
 * applies to both.
 */
#include "session/AccessCodes.h"

#include <QSettings>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace pravex::session {

namespace {

const QString kPrefix = QStringLiteral("pbkdf2-sha256");

// The two codes of the homologation environment, hashed.
const QStringList kDefaultEntries{
    QStringLiteral("pbkdf2-sha256$100000$9a8a8fd4c6dca530c7c1eba4880eecf2$"
                   "1a569e766bb034338d820ca0ebb925f3b956170941c2ece33d714e00e28bf753"),
    QStringLiteral("pbkdf2-sha256$100000$b32aaff65471bdbbd55bb0a036abbc3a$"
                   "73f9961b96a8d362bbb522f364014d3a755d29d66a3babab123cef3a4995006f"),
};

QByteArray Derive(const QString& code, const QByteArray& salt, int iterations) {
  // Upper-cased before hashing, so "abc" and "ABC" derive the same 32 bytes, the length of a
  // SHA-256 output.
  const QByteArray pass = code.toUpper().toUtf8();
  QByteArray out(32, Qt::Uninitialized);
  if (PKCS5_PBKDF2_HMAC(pass.constData(), static_cast<int>(pass.size()),
                        reinterpret_cast<const unsigned char*>(salt.constData()),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(),
                        static_cast<int>(out.size()), reinterpret_cast<unsigned char*>(out.data())) != 1)
    throw std::runtime_error("PBKDF2 failed");
  return out;
}

bool MatchesEntry(const QString& typed, const QString& entry) {
  // An entry must have exactly four '$'-separated parts and the prefix. Bad prefixes, bad or
  // non-positive iteration counts, empty salts and hashes that are not 32 bytes are rejected as
  // non-matching instead of throwing.
  const QStringList parts = entry.split(QLatin1Char('$'));
  if (parts.size() != 4 || parts[0] != kPrefix) return false;
  bool ok = false;
  const int iterations = parts[1].toInt(&ok);
  if (!ok || iterations < 1) return false;
  const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
  const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
  if (salt.isEmpty() || expected.size() != 32) return false;
  const QByteArray got = Derive(typed, salt, iterations);
  // CRYPTO_memcmp compares all 32 bytes in the same time wherever they differ.
  return CRYPTO_memcmp(got.constData(), expected.constData(), 32) == 0;
}

} // namespace

AccessCodes AccessCodes::FromSettings(QSettings& settings) {
  // The built-in entries apply only when the key is absent from the settings.
  const QStringList entries =
      settings.value(QStringLiteral("Ambiente/CodigosHomologacao"), kDefaultEntries).toStringList();
  return AccessCodes(entries);
}

bool AccessCodes::Matches(const QString& typed) const {
  // Empty input is refused without hashing.
  if (typed.isEmpty()) return false;
  for (const QString& entry : entries_)
    if (MatchesEntry(typed, entry)) return true;
  return false;
}

QString AccessCodes::MakeEntry(const QString& code, int iterations) {
  // 16 fresh random bytes of salt; a RAND_bytes failure throws instead of making an entry.
  QByteArray salt(16, Qt::Uninitialized);
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), static_cast<int>(salt.size())) != 1)
    throw std::runtime_error("no random salt");
  return kPrefix + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$') +
         QString::fromLatin1(salt.toHex()) + QLatin1Char('$') +
         QString::fromLatin1(Derive(code, salt, iterations).toHex());
}

} // namespace pravex::session
