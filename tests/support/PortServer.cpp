/*
 * Spawns a child whose standard output goes to a pipe and reads its first line as the port. The
 * destructor sends SIGTERM and waits. The child's environment is the test's own, with the given
 * variables replacing inherited ones of the same name.
 */
#include "support/PortServer.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

extern char** environ;

namespace pravex::test {

PortServer::PortServer(std::vector<std::string> args, const std::vector<std::string>& env) {
  std::vector<char*> argv;
  // args is held by value, so pointers into its strings stay valid through the spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto name = [](const std::string& var) { return var.substr(0, var.find('=')); };
  std::vector<std::string> environment = env;
  for (char** e = environ; *e; ++e)
    if (std::none_of(env.begin(), env.end(), [&](const std::string& added) { return name(added) == name(*e); }))
      environment.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  int pipefd[2];
  if (pipe(pipefd) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
  posix_spawn_file_actions_addclose(&fa, pipefd[0]);
  // Nothing else of the test's goes along: an inherited database file would keep its lock.
  posix_spawn_file_actions_addclosefrom_np(&fa, 3);
  const int rc = posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  // Closing the parent's write end lets the read below end at end-of-file if the child closes its
  // output without a newline.
  close(pipefd[1]);
  if (rc != 0) {
    close(pipefd[0]);
    throw std::runtime_error("could not start " + args[0]);
  }
  std::string line;
  char c;
  while (read(pipefd[0], &c, 1) == 1 && c != '\n') line += c;
  close(pipefd[0]);
  port_ = line.empty() ? 0 : std::stoi(line);
  // The child is stopped and reaped before the throw, so it does not outlive the failed
  // constructor.
  if (port_ <= 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    throw std::runtime_error(args[0] + " gave no port");
  }
}

PortServer::~PortServer() {
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

} // namespace pravex::test
