// Two workstations on one Firebird server take numbers and keys at the same moment.
#include "ErpTestHome.h"

#include "erp/Sql.h"

#include <fstream>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace pravex::erp::test {
namespace {

// The number of values each worker process takes. The tests expect twice this many in total.
constexpr int kPerWorker = 200;

// Forks a child, and the child re-executes this same test binary in worker mode with the kind,
// home folder, count and output path. _exit(127) ends a child whose exec failed without running
// the parent's exit handlers or the rest of the test. The parent gets the child's pid.
pid_t startWorker(const std::string& kind, const std::filesystem::path& home, const std::string& out) {
  pid_t pid = ::fork();
  if (pid == 0) {
    std::string count = std::to_string(kPerWorker);
    ::execl("/proc/self/exe", "erp_tests", "--erp-worker", kind.c_str(), home.c_str(), count.c_str(),
            out.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// Each worker's values, in the order it got them.
std::vector<std::vector<long long>> runWorkers(const std::string& kindA, const std::string& kindB,
                                               const std::filesystem::path& home) {
  const std::string a = (home / "worker-a.txt").string(), b = (home / "worker-b.txt").string();
  // Both workers start before either is waited on, so they run at the same time against the same
  // database.
  pid_t first = startWorker(kindA, home, a), second = startWorker(kindB, home, b);
  for (pid_t pid : {first, second}) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A worker that crashed or exited non-zero fails the test, but the values it wrote are still
    // read.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << kindA << "/" << kindB << " worker failed";
  }
  std::vector<std::vector<long long>> values(2);
  for (int i = 0; i < 2; ++i) {
    std::ifstream in(i == 0 ? a : b);
    // Each output file holds integers separated by whitespace, in the order the worker took them.
    for (long long v; in >> v;) values[i].push_back(v);
  }
  return values;
}

std::vector<long long> runTwoWorkers(const std::string& kind, const std::filesystem::path& home) {
  const auto values = runWorkers(kind, kind, home);
  std::vector<long long> all = values[0];
  all.insert(all.end(), values[1].begin(), values[1].end());
  return all;
}

class Concurrency : public ErpTest {
protected:
  void SetUp() override {
    // Skipped before ErpTest::SetUp runs, because sharing a database needs a server.
    if (!serverMode()) GTEST_SKIP() << "two workstations share a database through a server";
    ErpTest::SetUp();
  }
};

} // namespace

// The 400 numbers must be all distinct and run from before+1 to before+400, so there are no gaps.
// For example, with the counter at 10 the numbers are 11 to 410. The stored counter must end at
// the highest number.
TEST_F(Concurrency, TwoWorkstationsNeverGetTheSameNoteNumber) {
  const long long before = module->NumNota().at(0).integer("CONF_NFE_NUMERO_FINAL");
  std::vector<long long> numbers = runTwoWorkers("number", home->folder());
  ASSERT_EQ(numbers.size(), 2u * kPerWorker);
  std::set<long long> distinct(numbers.begin(), numbers.end());
  EXPECT_EQ(distinct.size(), numbers.size());
  EXPECT_EQ(*distinct.begin(), before + 1);
  EXPECT_EQ(*distinct.rbegin(), before + 2 * kPerWorker);
  EXPECT_EQ(module->NumNota().at(0).integer("CONF_NFE_NUMERO_FINAL"), before + 2 * kPerWorker);
}

// The 400 record keys must be distinct. The return table must then hold exactly 400 rows, with 400
// as its highest key.
TEST_F(Concurrency, TwoWorkstationsNeverGetTheSameReturnRecordKey) {
  std::vector<long long> keys = runTwoWorkers("record", home->folder());
  ASSERT_EQ(keys.size(), 2u * kPerWorker);
  std::set<long long> distinct(keys.begin(), keys.end());
  EXPECT_EQ(distinct.size(), keys.size());
  Rows count = openQuery(dm->MyDB(), "SELECT COUNT(*) AS N, MAX(NFSR_ID) AS TOP FROM EMP_NFS_RETORNO");
  EXPECT_EQ(count.at(0).integer("N"), 2 * kPerWorker);
  EXPECT_EQ(count.at(0).integer("TOP"), 2 * kPerWorker);
}

TEST_F(Concurrency, TwoWorkstationsPressingForTheSameEntryTakeOneNumberAndBothIssueIt) {
  // Entries without a number, each pressed for by both workstations at the same moment.
  constexpr long long kFirst = 500000;
  // Inserts 200 entries with no number, ids 500000 to 500199. Both workers are then given the same
  // first id.
  for (long long id = kFirst; id < kFirst + kPerWorker; ++id)
    executeAtomic(dm->MyDB(),
                  "INSERT INTO EMP_ENTRADA (NFE_ID, NFE_MODELONF, NFE_SERIENF, NFE_VLRNF, NFE_FKEMITENTE_ID, "
                  "NFE_FKLOJA_ID, NFE_TIPO_FINALIDADE, NFE_NF_MSG) "
                  "VALUES (?, '55', '1', 10, 10, 1, 'COMPRAS', 'Pedido Livre')",
                  {id});
  const long long before = module->NumNota().at(0).integer("CONF_NFE_NUMERO_FINAL");
  const std::string kind = "entries:" + std::to_string(kFirst);
  const auto values = runWorkers(kind, kind, home->folder());
  ASSERT_EQ(values[0].size(), static_cast<std::size_t>(kPerWorker));
  ASSERT_EQ(values[1].size(), static_cast<std::size_t>(kPerWorker));
  // One number per entry: the counter moved once for each, with no gap to void.
  EXPECT_EQ(module->NumNota().at(0).integer("CONF_NFE_NUMERO_FINAL"), before + kPerWorker);
  std::set<long long> distinct;
  for (int i = 0; i < kPerWorker; ++i) {
    // At each position both workers report the same number, so the second worker issued the number
    // the first one took instead of taking a new one.
    EXPECT_EQ(values[0][i], values[1][i]) << "entry " << kFirst + i << ": both workstations issue the same number";
    distinct.insert(values[0][i]);
    char number[24];
    // NFE_NF_NUM is stored zero-padded to nine digits, so 42 is stored as "000000042".
    std::snprintf(number, sizeof number, "%09lld", values[0][i]);
    EXPECT_EQ(module->EditarEntrada(kFirst + i).at(0).text("NFE_NF_NUM"), number);
  }
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kPerWorker));
  EXPECT_EQ(*distinct.begin(), before + 1);
  EXPECT_EQ(*distinct.rbegin(), before + kPerWorker);
}

TEST_F(Concurrency, TwoWorkstationsIssuingEntriesNeverGetTheSameNumberAndEachEntryKeepsItsOwn) {
  const long long before = module->NumNota().at(0).integer("CONF_NFE_NUMERO_FINAL");
  // Each worker issues numbers for its own entry, repeatedly, so its entry's number is overwritten
  // each time.
  const auto values = runWorkers("entry:1234567", "entry:12345678", home->folder());
  ASSERT_EQ(values[0].size() + values[1].size(), 2u * kPerWorker);
  std::set<long long> distinct(values[0].begin(), values[0].end());
  distinct.insert(values[1].begin(), values[1].end());
  EXPECT_EQ(distinct.size(), 2u * kPerWorker);
  EXPECT_EQ(*distinct.begin(), before + 1);
  EXPECT_EQ(*distinct.rbegin(), before + 2 * kPerWorker);
  // Every number reached its entry: each entry holds the last one its workstation took.
  const struct {
    long long entry;
    long long last;
  } linked[] = {{1234567, values[0].back()}, {12345678, values[1].back()}};
  for (const auto& l : linked) {
    const Row entry = module->EditarEntrada(l.entry).at(0);
    char number[24];
    std::snprintf(number, sizeof number, "%09lld", l.last);
    EXPECT_EQ(entry.text("NFE_NF_NUM"), number);
    EXPECT_EQ(entry.text("NFE_NF_MOD"), "55");
    EXPECT_EQ(entry.text("NFE_NF_MSG"), "Pedido Vinculado");
  }
}

} // namespace pravex::erp::test
