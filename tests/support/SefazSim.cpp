#include "support/SefazSim.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace pravex::test {

std::string PkiFile(const std::string& name) { return std::string(PRAVEX_TEST_PKI_DIR) + "/" + name; }

std::string PfxPassword() {
  std::ifstream in(PkiFile("pfx-password.txt"));
  std::string s;
  std::getline(in, s);
  return s;
}

SefazSim::SefazSim(const std::vector<std::string>& scenarios, const std::string& cert, const std::string& key) {
  std::vector<std::string> args = {std::string(PRAVEX_BIN_DIR) + "/sefaz-sim", "--port", "0", "--cert", cert,
                                   "--key", key, "--client-ca", PkiFile("ca.pem"), "--schemas", PRAVEX_SCHEMAS_DIR};
  for (const auto& s : scenarios) {
    args.push_back("--scenario");
    args.push_back(s);
  }
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipefd[2];
  if (pipe(pipefd) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
  posix_spawn_file_actions_addclose(&fa, pipefd[0]);
  const int rc = posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(pipefd[1]);
  if (rc != 0) {
    close(pipefd[0]);
    throw std::runtime_error("não foi possível iniciar o sefaz-sim");
  }
  std::string line;
  char c;
  while (read(pipefd[0], &c, 1) == 1 && c != '\n') line += c;
  close(pipefd[0]);
  port_ = line.empty() ? 0 : std::stoi(line);
  if (port_ <= 0) throw std::runtime_error("sefaz-sim não informou a porta");
}

SefazSim::~SefazSim() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

std::string SefazSim::WriteTable(const std::string& dir) const {
  const std::string out = dir + "/NFeServicos.ini";
  const std::string cmd = std::string(PRAVEX_BIN_DIR) + "/sefaz-sim --write-table " + BaseUrl() + " " + out;
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("--write-table falhou");
  return out;
}

} // namespace pravex::test
