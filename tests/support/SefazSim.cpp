/*
 * Starts the sefaz-sim program as a child process through PortServer, and uses the same program in
 * a second, short run to write a service table aimed at the running instance. The constructor
 * builds the command line from the test PKI, the schemas folder, an optional state file and the
 * scenarios. WriteTable reads the port through BaseUrl, so it only works once the server is up.
 */
#include "support/SefazSim.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pravex::test {

std::string PkiFile(const std::string& name) { return std::string(PRAVEX_TEST_PKI_DIR) + "/" + name; }

std::string PfxPassword() {
  std::ifstream in(PkiFile("pfx-password.txt"));
  std::string s;
  std::getline(in, s);
  return s;
}

SefazSim::SefazSim(const std::vector<std::string>& scenarios, const std::string& cert, const std::string& key,
                   const std::string& state) {
  // Port 0 leaves the choice of a free port to the program; Port() reads the chosen one back from
  // PortServer.
  std::vector<std::string> args = {std::string(PRAVEX_BIN_DIR) + "/sefaz-sim", "--port", "0", "--cert", cert,
                                   "--key", key, "--client-ca", PkiFile("ca.pem"), "--schemas", PRAVEX_SCHEMAS_DIR};
  if (!state.empty()) args.insert(args.end(), {"--state", state});
  // Each scenario becomes its own --scenario pair, passed in the order given.
  for (const auto& s : scenarios) {
    args.push_back("--scenario");
    args.push_back(s);
  }
  server_ = std::make_unique<PortServer>(std::move(args));
}

SefazSim::~SefazSim() = default;

std::string SefazSim::WriteTable(const std::string& dir) const {
  const std::string out = dir + "/NFeServicos.ini";
  const std::string cmd = std::string(PRAVEX_BIN_DIR) + "/sefaz-sim --write-table " + BaseUrl() + " " + out;
  // A nonzero exit status throws, so a test stops here instead of reading a missing table.
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("--write-table falhou");
  return out;
}

} // namespace pravex::test
