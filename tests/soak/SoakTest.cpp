// Several workstations issue different orders at the same moment, each a pravexnfe-cli process on
// one Firebird server, through the stand-in. Afterwards every order has exactly one note, every
// number and key is used once, every note is authorized and recorded, and what the stand-in
// authorized is what the ERP recorded.
#include "erp/Dm.h"
#include "erp/Sql.h"
#include "support/DemoHome.h"
#include "support/IssuerTestHome.h"
#include "support/SefazSim.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace pravex::soak {
namespace {

namespace fs = std::filesystem;

constexpr long long kFirstOrder = 3001, kOrders = 40; // the orders of soak-orders.sql
// At most this many CLI processes run at once.
constexpr int kWorkstations = 4;

// An unset variable yields an empty string, which makes the test skip.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// POSIX single-quote escaping: each ' becomes '\'', so O'Neil becomes 'O'\''Neil'.
std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The value of a line "Name=value" of the connection file.
std::string ConnectionValue(const fs::path& home, const std::string& name) {
  // The first line starting with "name=" wins; a missing file or key yields an empty string.
  std::ifstream in(home / "dbxconnections.ini");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
  return {};
}

// key -> (number, cStat, protocol) of what the stand-in authorized, from its state file (the number
// kept there as CNPJ-model-series-number).
std::map<std::string, std::tuple<std::string, std::string, std::string>> StandInRecords(const std::string& file) {
  // Only tab-separated lines with at least four fields and a 44-character first field are kept;
  // the number is the text after the last '-', and the protocol is the 15 characters after
  // "<nProt>", or empty if that tag is absent.
  std::map<std::string, std::tuple<std::string, std::string, std::string>> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string x; std::getline(fields, x, '\t');) f.push_back(x);
    if (f.size() >= 4 && f[0].size() == 44) {
      const std::size_t at = f[3].find("<nProt>");
      out[f[0]] = {f[1].substr(f[1].rfind('-') + 1), f[2], at == std::string::npos ? "" : f[3].substr(at + 7, 15)};
    }
  }
  return out;
}

TEST(Soak, SeveralWorkstationsIssueAtOnceAndEveryOrderHasExactlyOneAuthorizedNote) {
  const std::string server = Env("PRAVEX_ERP_TEST_SERVER");
  // Skipped unless a database server is named, since one local database file cannot serve several
  // processes here.
  if (server.empty()) GTEST_SKIP() << "several workstations share a database through a server";

  const fs::path home = test::RunFolder() / "soak";
  fs::remove_all(home);
  // Builds a demo home against the server; isql-fb then loads the orders into the configured
  // database, and -bail stops at the first error so a failure makes the exit code nonzero.
  ASSERT_EQ(std::system(("bash " PRAVEX_SOURCE_DIR "/scripts/make-demo-home.sh " + Quoted(home.string()) +
                         " --server " + Quoted(server) + " >/dev/null")
                            .c_str()),
            0);
  const std::string database = ConnectionValue(home, "Database");
  ASSERT_EQ(std::system(("isql-fb -q -bail -ch UTF8 -user " + Quoted(ConnectionValue(home, "User_Name")) +
                         " -password " + Quoted(ConnectionValue(home, "Password")) + " -i " PRAVEX_SOAK_SQL " " +
                         Quoted(database) + " >/dev/null")
                            .c_str()),
            0);
  // The simulator keeps what it authorizes in this file, which StandInRecords reads after every
  // process has finished.
  const std::string state = (home / "sefaz-state.tsv").string();
  test::SefazSim sim({}, test::PkiFile("server.pem"), test::PkiFile("server.key"), state);
  sim.WriteTable(home.string());
  test::WriteIssuerSettings(home);

  // Each order is handed to the next free workstation; four run at any moment.
  QElapsedTimer clock;
  clock.start();
  std::deque<long long> waiting;
  for (long long o = kFirstOrder; o < kFirstOrder + kOrders; ++o) waiting.push_back(o);
  std::map<long long, QString> failures;
  std::vector<std::pair<long long, std::unique_ptr<QProcess>>> running;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Every child gets the access code through its environment.
  env.insert(QStringLiteral("PRAVEXNFE_CODIGO_ACESSO"), QString::fromLatin1(test::kTestAccessCode));
  while (!waiting.empty() || !running.empty()) {
    // Starts processes until four are running or no order is left; each process gets the order at
    // the head of the queue.
    while (!waiting.empty() && running.size() < kWorkstations) {
      auto p = std::make_unique<QProcess>();
      p->setProcessEnvironment(env);
      // Merged channels make readAll return stdout and stderr together for the failure report.
      p->setProcessChannelMode(QProcess::MergedChannels);
      p->start(QStringLiteral(PRAVEX_BIN_DIR "/pravexnfe-cli"),
               {QStringLiteral("emitir"), QStringLiteral("--home"), QString::fromStdString(home.string()),
                QStringLiteral("--pedido"), QString::number(waiting.front()), QStringLiteral("--homologacao")});
      running.emplace_back(waiting.front(), std::move(p));
      waiting.pop_front();
    }
    // Waits at most 100 ms, and only on the oldest process; erase_if then collects every process
    // that has finished, whichever it is.
    running.front().second->waitForFinished(100);
    // Finished processes leave the list, and their unique_ptr deletes the QProcess; a crash or
    // nonzero exit keeps its output under the order number.
    std::erase_if(running, [&](auto& r) {
      if (r.second->state() != QProcess::NotRunning) return false;
      if (r.second->exitStatus() != QProcess::NormalExit || r.second->exitCode() != 0)
        failures[r.first] = QString::fromUtf8(r.second->readAll());
      return true;
    });
  }
  const double seconds = clock.elapsed() / 1000.0;
  // Failures are reported without stopping, so the database checks still run and show their
  // effect.
  for (const auto& [order, output] : failures) ADD_FAILURE() << "order " << order << ":\n" << output.toStdString();

  erp::Dm dm(home);
  dm.connect();
  const erp::Rows orders = erp::openQuery(dm.MyDB(), "SELECT NFS_ID, NFS_NF_NUM, NFS_NF_CHAVEACESSO, NFS_NF_RET FROM EMP_NFS "
                                                 "WHERE NFS_ID BETWEEN ? AND ?",
                                      {kFirstOrder, kFirstOrder + kOrders - 1});
  const erp::Rows records = erp::openQuery(dm.MyDB(), "SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_FKNFS_ID BETWEEN ? AND ?",
                                       {kFirstOrder, kFirstOrder + kOrders - 1});
  ASSERT_EQ(orders.size(), static_cast<std::size_t>(kOrders));
  std::set<std::string> numbers, keys;
  for (const erp::Row& o : orders) {
    EXPECT_EQ(o.text("NFS_NF_RET"), "Autorizado o uso da NF-e") << o.integer("NFS_ID");
    numbers.insert(o.text("NFS_NF_NUM"));
    keys.insert(o.text("NFS_NF_CHAVEACESSO"));
  }
  // A number or key reused by two orders shrinks its set below the order count.
  EXPECT_EQ(numbers.size(), orders.size()) << "a number given to two orders";
  EXPECT_EQ(keys.size(), orders.size()) << "a key given to two orders";
  EXPECT_EQ(records.size(), orders.size()) << "each order has exactly one return record";

  const auto authorized = StandInRecords(state);
  std::set<long long> recordedOrders;
  for (const erp::Row& r : records) {
    recordedOrders.insert(r.integer("NFSR_FKNFS_ID"));
    EXPECT_EQ(r.text("NFSR_RECIBO_CODSTATUS"), "100");
    const auto at = authorized.find(r.text("NFSR_CHAVEACESSO"));
    // The ASSERT stops at the first recorded key the simulator does not know, before dereferencing
    // at.
    ASSERT_NE(at, authorized.end()) << "recorded but unknown to the authority: " << r.text("NFSR_CHAVEACESSO");
    EXPECT_EQ(std::get<1>(at->second), "100");
    EXPECT_EQ(std::get<2>(at->second), r.text("NFSR_RECIBO_PROTOCOLO"));
    // Numbers are compared through stoll, so "000042" and "42" compare equal.
    EXPECT_EQ(std::stoll(std::get<0>(at->second)), std::stoll(r.text("NFSR_NF_NUMERO")));
  }
  EXPECT_EQ(recordedOrders.size(), orders.size());
  // A larger map means the simulator authorized a note that no return row records.
  EXPECT_EQ(authorized.size(), orders.size()) << "the authority authorized a note the ERP does not hold";

  // One summary line on stdout shows the counts even when every check passes.
  std::cout << "soak: orders=" << orders.size() << " workstations=" << kWorkstations
            << " notes_recorded=" << records.size() << " distinct_numbers=" << numbers.size()
            << " distinct_keys=" << keys.size() << " authorized_at_authority=" << authorized.size()
            << " failures=" << failures.size() << " seconds=" << seconds << "\n";
}

} // namespace
} // namespace pravex::soak

int main(int argc, char** argv) {
  // The application object is created before any test and lives until RUN_ALL_TESTS returns.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
