// The package made by CPack, unpacked into a scratch root like dpkg would lay it out, and its
// programs started from there on a fresh user with no base folder yet.
#include "support/AmostraNFe.h"
#include "support/DemoHome.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>

namespace pravex {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code;
  std::string out, err;
};

// Runs a shell command line; its error output is kept apart.
Outcome Shell(const std::string& command) {
  const fs::path err = test::RunFolder() / "stderr.txt";
  Outcome r{-1, {}, {}};
  FILE* p = ::popen((command + " 2>'" + err.string() + "'").c_str(), "r");
  std::array<char, 4096> buf{};
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  const int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = test::ReadFile(err.string());
  return r;
}

class Package : public ::testing::Test {
protected:
  static inline fs::path deb, root;

  static void SetUpTestSuite() {
    const fs::path out = test::RunFolder() / "package";
    root = test::RunFolder() / "root";
    const Outcome made =
        Shell("cpack -G DEB --config '" PRAVEX_BUILD_DIR "/CPackConfig.cmake' -B '" + out.string() + "'");
    ASSERT_EQ(made.code, 0) << made.out << made.err;
    for (const fs::directory_entry& e : fs::directory_iterator(out))
      if (e.path().extension() == ".deb") deb = e.path();
    ASSERT_FALSE(deb.empty()) << made.out;
    const Outcome unpacked = Shell("dpkg-deb -x '" + deb.string() + "' '" + root.string() + "'");
    ASSERT_EQ(unpacked.code, 0) << unpacked.err;
  }

  // A command line run as a user who never started the program: own XDG data folder, no base folder
  // named, no display.
  static std::string AsFreshUser(const std::string& user, const std::string& program) {
    const fs::path home = test::RunFolder() / user;
    return "env -u PRAVEXNFE_HOME -u PRAVEXNFE_CERT_STORE HOME='" + home.string() + "' XDG_DATA_HOME='" +
           (home / "dados").string() + "' QT_QPA_PLATFORM=offscreen '" + (root / "usr/bin" / program).string() + "'";
  }
  static fs::path UserBaseFolder(const std::string& user) { return test::RunFolder() / user / "dados/pravexnfe"; }
};

TEST_F(Package, PassesLintianAndTheDesktopValidators) {
  const Outcome lintian = Shell("lintian --fail-on error '" + deb.string() + "'");
  EXPECT_EQ(lintian.code, 0) << lintian.out << lintian.err;
  EXPECT_EQ(lintian.out.find("E: "), std::string::npos) << lintian.out;

  const fs::path share = root / "usr/share";
  const Outcome desktop =
      Shell("desktop-file-validate '" + (share / "applications/br.com.pravex.PravexNFe.desktop").string() + "'");
  EXPECT_EQ(desktop.code, 0) << desktop.out << desktop.err;
  const Outcome metainfo = Shell("appstreamcli validate --no-net '" +
                                 (share / "metainfo/br.com.pravex.PravexNFe.metainfo.xml").string() + "'");
  EXPECT_EQ(metainfo.code, 0) << metainfo.out << metainfo.err;
  EXPECT_TRUE(fs::exists(share / "icons/hicolor/scalable/apps/br.com.pravex.PravexNFe.svg"));
}

TEST_F(Package, DeclaresWhatTheProgramsNeedAndShipsTheirManualPages) {
  const std::string depends = Shell("dpkg-deb -f '" + deb.string() + "' Depends").out;
  // Linked (found by dpkg-shlibdeps) and loaded at run time (the Firebird driver and engine).
  for (const char* package : {"libqt6widgets6", "libqt6printsupport6", "libxml2", "libssl3", "libcurl4", "libzint",
                              "libp11-3", "libqt6sql6-ibase", "firebird3.0-server-core"})
    EXPECT_NE(depends.find(package), std::string::npos) << package << " missing from: " << depends;

  const fs::path man = root / "usr/share/man/man1";
  // Written from the programs' own help: every verb of the command line is in its page.
  const std::string cli = Shell("zcat '" + (man / "pravexnfe-cli.1.gz").string() + "'").out;
  for (const char* verb : {"validar", "emitir", "danfe", "cert-importar"})
    EXPECT_NE(cli.find(verb), std::string::npos) << verb;
  EXPECT_NE(Shell("zcat '" + (man / "pravexnfe.1.gz").string() + "'").out.find("--home"), std::string::npos);
}

TEST_F(Package, InstalledCliValidatesANoteWithTheInstalledSchemas) {
  const fs::path note = test::RunFolder() / "nota.xml";
  std::ofstream(note) << teste::AmostraNFe();
  const Outcome valid = Shell(AsFreshUser("operador-cli", "pravexnfe-cli") + " validar '" + note.string() + "'");
  EXPECT_EQ(valid.code, 0) << valid.out << valid.err;
  EXPECT_EQ(valid.out, "arquivo=" + note.string() + "\nresultado=válido\n");

  // The user's base folder was made and its schemas are the installed ones.
  const fs::path base = UserBaseFolder("operador-cli");
  EXPECT_NE(valid.err.find(base.string()), std::string::npos) << valid.err;
  EXPECT_EQ(fs::canonical(base / "Schemas"), fs::canonical(root / "usr/share/pravexnfe/Schemas"));

  std::string broken = teste::AmostraNFe();
  broken.replace(broken.find("<vNF>"), 5, "<vNFx>");
  std::ofstream(note, std::ios::trunc) << broken;
  EXPECT_EQ(Shell(AsFreshUser("operador-cli", "pravexnfe-cli") + " validar '" + note.string() + "'").code, 1);

  // The workflow and printout commands are the installed companion's, found from the command line.
  const Outcome help = Shell(AsFreshUser("operador-cli", "pravexnfe-cli") + " ajuda");
  EXPECT_EQ(help.code, 0) << help.err;
  EXPECT_NE(help.out.find("emitir"), std::string::npos) << help.out;
  EXPECT_TRUE(fs::exists(root / "usr/libexec/pravexnfe-cli-sessao"));
}

TEST_F(Package, InstalledProgramStartsOffScreenOnAFreshUsersFolder) {
  // First start: the folder is made from the shipped defaults and, with no ERP database yet, the
  // connection page opens in place of an exit (its reason on the error output as well); the program
  // keeps running until it is stopped: timeout's SIGTERM ends it (a SIGKILL two seconds later would
  // make the code 137).
  const std::string program = AsFreshUser("operador-gui", "pravexnfe");
  const Outcome first = Shell("timeout -k 2 8 " + program);
  const fs::path base = UserBaseFolder("operador-gui");
  EXPECT_EQ(first.code, 124) << "the program ended by itself or only by SIGKILL: " << first.err;
  EXPECT_NE(first.err.find("Pasta base criada"), std::string::npos) << first.err;
  EXPECT_NE(first.err.find(base.string()), std::string::npos) << first.err;
  EXPECT_NE(first.err.find("O arquivo do banco de dados não foi encontrado ou não pôde ser aberto"), std::string::npos)
      << first.err;
  EXPECT_NE(first.err.find("Abrindo a página de conexão com o banco de dados."), std::string::npos) << first.err;
  for (const char* file :
       {"dbxconnections.ini", "dbxdrivers.ini", "Recursos/Cabeçalho - NFe.jpg", "Recursos/Cabeçalho - NFCe.jpg"})
    EXPECT_TRUE(fs::exists(base / file)) << file;

  // With the office's ERP database where the default connection file expects it, the window opens.
  fs::create_directories(base / "DB");
  fs::copy_file(test::DemoTemplate() / "DB/PRAVEX.FDB", base / "DB/PRAVEX.FDB");
  const Outcome second = Shell("timeout -k 2 8 " + program);
  EXPECT_EQ(second.code, 124) << "the program ended by itself or only by SIGKILL: " << second.err;
  EXPECT_NE(second.err.find("Pasta base: " + base.string()), std::string::npos) << second.err;
  EXPECT_EQ(second.err.find("página de conexão"), std::string::npos) << second.err;
}

TEST_F(Package, InstalledProgramOpensTheDemonstrationFromTheShippedDatabase) {
  // What "Abrir a demonstração" does, asked from the command line: a demo folder of the user's own,
  // its database copied from the package and its connection file pointing at it.
  const Outcome demo = Shell("timeout -k 2 8 " + AsFreshUser("operador-demo", "pravexnfe") + " --demonstracao");
  EXPECT_EQ(demo.code, 124) << "the program ended by itself or only by SIGKILL: " << demo.err;
  EXPECT_EQ(demo.err.find("página de conexão"), std::string::npos) << demo.err;
  const fs::path folder = test::RunFolder() / "operador-demo/dados/pravexnfe-demonstracao";
  EXPECT_TRUE(fs::exists(folder / "DB/PRAVEX.FDB"));
  EXPECT_NE(
      test::ReadFile((folder / "dbxconnections.ini").string()).find("Database=" + (folder / "DB/PRAVEX.FDB").string()),
      std::string::npos);
  EXPECT_EQ(fs::canonical(folder / "Schemas"), fs::canonical(root / "usr/share/pravexnfe/Schemas"));
  EXPECT_NE(test::ReadFile((folder / "pravexnfe.ini").string()).find("CodigosHomologacao=pbkdf2-sha256$"),
            std::string::npos);
}

TEST_F(Package, CarriesTheIcpBrasilRootsAndTheDemoDatabase) {
  const fs::path share = root / "usr/share/pravexnfe";
  for (const char* file :
       {"icp-brasil/README.md", "icp-brasil/raiz-brasileira-v5.pem", "icp-brasil/raiz-brasileira-v10.pem",
        "icp-brasil/raiz-brasileira-v11.pem", "demo/DB/PRAVEX.FDB"})
    EXPECT_TRUE(fs::exists(share / file)) << file;
  EXPECT_EQ(test::ReadFile((share / "icp-brasil/raiz-brasileira-v5.pem").string()),
            test::ReadFile(PRAVEX_SOURCE_DIR "/data/icp-brasil/raiz-brasileira-v5.pem"));
}

} // namespace
} // namespace pravex
