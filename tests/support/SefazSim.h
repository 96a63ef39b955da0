#pragma once
// Runs tools/sefaz-sim on a free port for one test and stops it afterwards.
#include "support/PortServer.h"

#include <memory>
#include <string>
#include <vector>

namespace pravex::test {

std::string PkiFile(const std::string& name);
std::string PfxPassword();

class SefazSim {
public:
  // `state`: the file where the stand-in keeps what it authorized (none when empty).
  explicit SefazSim(const std::vector<std::string>& scenarios = {}, const std::string& cert = PkiFile("server.pem"),
                    const std::string& key = PkiFile("server.key"), const std::string& state = {});
  ~SefazSim();
  SefazSim(const SefazSim&) = delete;
  SefazSim& operator=(const SefazSim&) = delete;

  int Port() const { return server_->Port(); }
  std::string BaseUrl() const { return "https://127.0.0.1:" + std::to_string(Port()); }
  // A service table pointing everything at this stand-in, written into `dir`.
  std::string WriteTable(const std::string& dir) const;

private:
  std::unique_ptr<PortServer> server_;
};

} // namespace pravex::test
