#pragma once
// A local server run for one test: started with its arguments, it prints the port it listens on as
// its first line; stopped when this object goes.
#include <sys/types.h>

#include <string>
#include <vector>

namespace pravex::test {

class PortServer {
public:
  // `env` adds variables to the test's environment (NAME=value, replacing one of the same name).
  // Throws when the server cannot start or prints no port.
  PortServer(std::vector<std::string> args, const std::vector<std::string>& env = {});
  ~PortServer();
  PortServer(const PortServer&) = delete;
  PortServer& operator=(const PortServer&) = delete;

  int Port() const { return port_; }

private:
  pid_t pid_ = -1;
  int port_ = 0;
};

} // namespace pravex::test
