// Two workstations on one Firebird server take numbers and keys at the same moment.
#include "ErpTestHome.h"

#include "erp/Sql.h"

#include <fstream>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace pravex::erp::test {
namespace {

constexpr int kPerWorker = 200;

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

std::vector<long long> runTwoWorkers(const std::string& kind, const std::filesystem::path& home) {
  const std::string a = (home / "worker-a.txt").string(), b = (home / "worker-b.txt").string();
  pid_t first = startWorker(kind, home, a), second = startWorker(kind, home, b);
  for (pid_t pid : {first, second}) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << kind << " worker failed";
  }
  std::vector<long long> values;
  for (const auto& file : {a, b}) {
    std::ifstream in(file);
    for (long long v; in >> v;) values.push_back(v);
  }
  return values;
}

class Concurrency : public ErpTest {
protected:
  void SetUp() override {
    if (!serverMode()) GTEST_SKIP() << "two workstations share a database through a server";
    ErpTest::SetUp();
  }
};

} // namespace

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

TEST_F(Concurrency, TwoWorkstationsNeverGetTheSameReturnRecordKey) {
  std::vector<long long> keys = runTwoWorkers("record", home->folder());
  ASSERT_EQ(keys.size(), 2u * kPerWorker);
  std::set<long long> distinct(keys.begin(), keys.end());
  EXPECT_EQ(distinct.size(), keys.size());
  Rows count = openQuery(dm->MyDB(), "SELECT COUNT(*) AS N, MAX(NFSR_ID) AS TOP FROM EMP_NFS_RETORNO");
  EXPECT_EQ(count.at(0).integer("N"), 2 * kPerWorker);
  EXPECT_EQ(count.at(0).integer("TOP"), 2 * kPerWorker);
}

} // namespace pravex::erp::test
