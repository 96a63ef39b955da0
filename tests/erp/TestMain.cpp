// The test runner; also the worker process of the concurrency tests:
//   erp_tests --erp-worker number|record|entry:ID|entries:FIRST HOME COUNT OUTFILE
// entry:ID releases the entry and links it a new number, COUNT times; entries:FIRST links a number
// to each of the COUNT entries from FIRST on, once.
#include <gtest/gtest.h>

#include "erp/Dm.h"
#include "erp/DmNFe.h"

#include <QCoreApplication>

#include <fstream>
#include <iostream>
#include <string>

namespace {

int runWorker(const std::string& kind, const std::string& home, int count, const std::string& outFile) {
  using namespace pravex::erp;
  try {
    Dm dm(home);
    dm.connect();
    Dm_NFe module(dm.MyDB());
    std::ofstream out(outFile);
    for (int i = 0; i < count; ++i) {
      long long value = 0;
      if (kind == "number") value = module.ReserveNextNumber(55);
      else if (kind.rfind("entry:", 0) == 0) {
        const long long entry = std::stoll(kind.substr(6));
        module.EditarEntradaApply(entry, {{"NFE_NF_NUM", Value()}, {"NFE_NF_MOD", Value()}});
        value = std::stoll(module.ReserveAndLinkNumber(NoteSource::Entry, entry, 55));
      } else if (kind.rfind("entries:", 0) == 0)
        value = std::stoll(module.ReserveAndLinkNumber(NoteSource::Entry, std::stoll(kind.substr(8)) + i, 55));
      else
        value = module.NFSRetornoAppend(
            {{"NFSR_NF_NUMERO", std::string("W") + std::to_string(i)}, {"NFSR_RECIBO_CODSTATUS", std::string("0")}});
      out << value << '\n';
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "worker: " << e.what() << '\n';
    return 1;
  }
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 6 && std::string(argv[1]) == "--erp-worker")
    return runWorker(argv[2], argv[3], std::stoi(argv[4]), argv[5]);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
