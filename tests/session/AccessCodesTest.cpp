/*
 * Checks the access codes that guard homologation. With empty settings, the two default codes
 * match regardless of case. Once the settings hold hashed entries, those entries replace the
 * defaults. Entries that are not well-formed hashes match nothing, not even their own text.
 */
#include "session/AccessCodes.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pravex::session {
namespace {

// Each test gets an empty INI file in a fresh temporary folder, so the first check sees no stored
// codes.
class AccessCodesTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  QSettings settings{dir.path() + QStringLiteral("/pravexnfe.ini"), QSettings::IniFormat};
};

TEST_F(AccessCodesTest, TheTwoHomologationCodesAreAcceptedIgnoringCase) {
  const AccessCodes codes = AccessCodes::FromSettings(settings);
  for (const char* typed : {"TOLVAN", "tolvan", "ToLvAn", "QUENTARIS", "quentaris"})
    EXPECT_TRUE(codes.Matches(QString::fromLatin1(typed))) << typed;
  // Matching is whole and exact apart from case: a prefix, a trailing space or an empty text all
  // fail.
  for (const char* typed : {"", "TOLVA", "TOLVAN ", "QUENTARI", "senha"})
    EXPECT_FALSE(codes.Matches(QString::fromLatin1(typed))) << typed;
}

TEST_F(AccessCodesTest, TheSettingsHoldHashesThatReplaceTheDefaults) {
  // The stored entry must not contain the plain code in any case.
  const QString entry = AccessCodes::MakeEntry(QStringLiteral("Nova-Senha"), 1000);
  EXPECT_FALSE(entry.contains(QStringLiteral("NOVA"), Qt::CaseInsensitive));
  settings.setValue(QStringLiteral("Ambiente/CodigosHomologacao"), QStringList{entry});
  const AccessCodes codes = AccessCodes::FromSettings(settings);
  EXPECT_TRUE(codes.Matches(QStringLiteral("nova-senha")));
  // A stored entry removes the default codes even though it says nothing about them.
  EXPECT_FALSE(codes.Matches(QStringLiteral("TOLVAN")));
}

TEST_F(AccessCodesTest, MalformedEntriesMatchNothing) {
  // A plain-text "TOLVAN" in the list is not a code, so even "TOLVAN" fails.
  const AccessCodes codes({QStringLiteral("TOLVAN"), QStringLiteral("pbkdf2-sha256$0$00$00"),
                           QStringLiteral("pbkdf2-sha256$10$zz$zz"), QString()});
  EXPECT_FALSE(codes.Matches(QStringLiteral("TOLVAN")));
}

} // namespace
} // namespace pravex::session
