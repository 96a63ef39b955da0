/*
 * Checks how connection parameters are read from the two ini files of a home folder, how a
 * database location is classed as server or local, and what a live connection reports. The
 * ConnectionFiles fixture gives each test an empty temporary folder to write ini files into and
 * removes it afterwards. The ErpTest cases instead run against a freshly built demo home: they
 * check dialect 3, UTF8 and accented text, and that a failed connection carries the database's
 * message.
 */
#include "ErpTestHome.h"

#include "erp/ConnectionParams.h"
#include "erp/ErpError.h"
#include "erp/Sql.h"

#include <fstream>

namespace pravex::erp::test {
namespace {

class ConnectionFiles : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps concurrent test processes apart. Tests in one process reuse the same
    // name, so each test depends on TearDown having removed the folder.
    folder = std::filesystem::temp_directory_path() / ("pravex-conn-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  // The stream is a temporary, so the file is flushed and closed at the end of the statement,
  // before MyDBBeforeConnect reads it.
  void write(const char* name, const std::string& text) { std::ofstream(folder / name) << text; }
  std::filesystem::path folder;
};

} // namespace

TEST_F(ConnectionFiles, ReadsTheConnectionSectionAndFallsBackToTheDriverSettings) {
  // The [OUTRA] section comes first to show that the named section is picked, not the first one.
  // The relative Database is expected to resolve against the folder. Charset, role and dialect,
  // absent from the connection section, come from the driver section that DriverName names.
  write("dbxconnections.ini",
        "[OUTRA]\nDatabase=/x.fdb\n[PRAVEXEMPRESARIAL]\nDriverName=Firebird\nDatabase=DB/PRAVEX.FDB\n"
        "User_Name=sysdba\nPassword=quibbling\n");
  write("dbxdrivers.ini", "[Firebird]\nServerCharSet=WIN1252\nSQLDialect=3\nRoleName=ERP\n");
  ConnectionParams p = MyDBBeforeConnect(folder);
  EXPECT_EQ(p.database, (folder / "DB/PRAVEX.FDB").string());
  EXPECT_EQ(p.user, "sysdba");
  EXPECT_EQ(p.password, "quibbling");
  EXPECT_EQ(p.charset, "WIN1252");
  EXPECT_EQ(p.role, "ERP");
  EXPECT_EQ(p.dialect, 3);
  EXPECT_FALSE(p.isServer());
}

TEST_F(ConnectionFiles, TheShippedDefaultsAreThoseOfTheDesign) {
  // The folder is empty at this point, so copy_file does not meet an existing target. The ini
  // files are read straight from the source tree, so editing them changes what this test expects.
  std::filesystem::copy_file(PRAVEX_SOURCE_DIR "/db/dbxconnections.ini", folder / "dbxconnections.ini");
  std::filesystem::copy_file(PRAVEX_SOURCE_DIR "/db/dbxdrivers.ini", folder / "dbxdrivers.ini");
  ConnectionParams p = MyDBBeforeConnect(folder);
  EXPECT_EQ(p.database, (folder / "DB/PRAVEX.FDB").string());
  EXPECT_EQ(p.user, "sysdba");
  EXPECT_EQ(p.password, "quibbling");
  EXPECT_EQ(p.charset, "UTF8");
}

TEST_F(ConnectionFiles, MissingFileOrSectionIsAnError) {
  // Two failures in turn: with the folder empty, the missing file raises; then a file that lacks
  // the expected section raises as well.
  EXPECT_THROW(MyDBBeforeConnect(folder), ErpError);
  write("dbxconnections.ini", "[OUTRA]\nDatabase=/x.fdb\n");
  EXPECT_THROW(MyDBBeforeConnect(folder), ErpError);
}

TEST(ConnectionParams, ServerLocationsAreHostColonPath) {
  // A location with a host prefix before the colon counts as a server: a bare host, host/port or
  // an address. Plain paths, whether absolute, relative or dot-relative, are local.
  const struct { const char* database; bool server; } cases[] = {
      {"/srv/erp/PRAVEX.FDB", false}, {"DB/PRAVEX.FDB", false}, {"./PRAVEX.FDB", false},
      {"localhost:/srv/erp/PRAVEX.FDB", true}, {"127.0.0.1/3050:/srv/erp/PRAVEX.FDB", true},
      {"erp-server:PRAVEX", true},
  };
  for (const auto& c : cases) {
    ConnectionParams p;
    p.database = c.database;
    EXPECT_EQ(p.isServer(), c.server) << c.database;
  }
}

TEST_F(ErpTest, ConnectsInUtf8WithDialect3) {
  EXPECT_TRUE(dm->connected());
  EXPECT_EQ(dm->params().isServer(), serverMode());
  Rows rows = openQuery(dm->MyDB(),
      "SELECT MON$SQL_DIALECT AS DIALECT, (SELECT RDB$CHARACTER_SET_NAME FROM RDB$CHARACTER_SETS "
      "WHERE RDB$CHARACTER_SET_ID = A.MON$CHARACTER_SET_ID) AS CHARSET "
      "FROM MON$DATABASE, MON$ATTACHMENTS A WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].integer("DIALECT"), 3);
  EXPECT_EQ(rows[0].text("CHARSET").substr(0, 4), "UTF8");
  // Texts with accents survive the round trip.
  EXPECT_EQ(module->Emitente().at(0).text("CIDADE"), "SALVADOR");
  EXPECT_EQ(openQuery(dm->MyDB(), "SELECT UF_NOME FROM UF WHERE UF_ID = 35").at(0).text("UF_NOME"), "SÃO PAULO");
}

TEST_F(ErpTest, AFailedConnectionCarriesTheDatabaseMessage) {
  std::string conf = (home->folder() / "dbxconnections.ini").string();
  std::ifstream in(conf);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::string bad = text;
  if (serverMode()) {
    // Everything from "Password=" to the end is replaced, so any lines after it are dropped as
    // well. In embedded mode the path is pointed at a missing file instead; 10 is the length of
    // "PRAVEX.FDB".
    bad.replace(bad.find("Password="), std::string::npos, "Password=wrong\n");
  } else {
    bad.replace(bad.find("PRAVEX.FDB"), 10, "MISSING.FDB");
  }
  std::ofstream(conf) << bad;
  // A second Dm reads the altered file while the fixture's own connection stays open.
  Dm other(home->folder());
  try {
    other.connect();
    FAIL() << "connected with a bad connection file";
  } catch (const ErpError& e) {
    std::string message = e.what();
    EXPECT_NE(message.find(serverMode() ? "password" : "MISSING.FDB"), std::string::npos) << message;
  }
}

} // namespace pravex::erp::test
