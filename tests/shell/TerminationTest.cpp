// pravexnfe as a session logout or `systemctl stop` ends it: SIGTERM, and the program leaves its
// event loop, a dialog's included, closes its window and its database and exits with 0.
#include "support/DemoHome.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <thread>

namespace pravex::shell::test {
namespace {

using namespace std::chrono_literals;

// CPU ticks the process's main thread has used (utime + stime).
long long MainThreadTicks(qint64 pid) {
  const std::string id = std::to_string(pid);
  std::ifstream stat("/proc/" + id + "/task/" + id + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t name = text.rfind(')');
  if (name == std::string::npos) return -1;
  std::istringstream fields(text.substr(name + 1));
  std::string field;
  long long ticks = 0;
  // Fields from the third (state) on; utime and stime are the 14th and 15th.
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::stoll(field);
  return ticks;
}

// Started and waiting in its event loop: the main thread has stopped using the processor.
bool Idle(const QProcess& program, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  long long last = -1;
  int still = 0;
  while (std::chrono::steady_clock::now() < end && program.state() == QProcess::Running) {
    const long long ticks = MainThreadTicks(program.processId());
    still = ticks > 0 && ticks == last ? still + 1 : 0;
    if (still >= 8) return true;
    last = ticks;
    std::this_thread::sleep_for(100ms);
  }
  return false;
}

TEST(Termination, SigtermEndsTheProgramWithExitCodeZero) {
  struct Case {
    const char* name;
    QStringList arguments;
  };
  // "--homologacao" without the code: the start waits on the warning that production is in use.
  const Case cases[] = {{"the main window", {}}, {"a dialog of the start", {QStringLiteral("--homologacao")}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path home = pravex::test::CopyDemoHome("termination");
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("PRAVEXNFE_CODIGO_ACESSO"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(PRAVEX_BIN_DIR "/pravexnfe"),
                  QStringList{QStringLiteral("--home"), QString::fromStdString(home.string())} + c.arguments);
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(Idle(program, 90s)) << program.readAllStandardError().toStdString();

    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
    const bool ended = program.waitForFinished(5000);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
    if (!ended) {
      program.kill();
      program.waitForFinished();
    }
    ASSERT_TRUE(ended) << "still running 5 s after SIGTERM";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    std::cout << "pravexnfe (" << c.name << ") ended " << elapsed.count() << " ms after SIGTERM\n";
  }
}

} // namespace
} // namespace pravex::shell::test
