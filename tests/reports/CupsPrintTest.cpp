// Printing through CUPS as the office's printers are reached: the DANFE goes to a named queue of a
// private CUPS server started here, whose CUPS-PDF backend writes what it received as a PDF.
#include "support/NotaExemplo.h"

#include "reports/DANFeReport.h"
#include "reports/danfe/DesenhoDANFE.h"

#include <gtest/gtest.h>

#include <QPrinterInfo>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace pravex::reports {
namespace {

namespace fs = std::filesystem;

std::string Output(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> p(::popen(command.c_str(), "r"), ::pclose);
  std::string out;
  std::array<char, 4096> buf{};
  while (p && std::fgets(buf.data(), buf.size(), p.get())) out += buf.data();
  return out;
}

// A port no one listens on now.
int FreePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  return ntohs(a.sin_port);
}

class CupsPrint : public testing::Test {
protected:
  static inline fs::path dir;
  static inline std::string queue;
  static inline std::string startLog;

  static void SetUpTestSuite() {
    if (::geteuid() != 0) return;
    dir = fs::temp_directory_path() / ("pravex-cups-" + std::to_string(::getpid()));
    queue = "PravexTeste" + std::to_string(::getpid());
    const std::string server = "127.0.0.1:" + std::to_string(FreePort());
    startLog = Output("bash '" PRAVEX_SOURCE_DIR "/scripts/cups-test-server.sh' start '" + dir.string() + "' " +
                      server.substr(server.find(':') + 1) + " " + queue + " 2>&1");
    // The program reaches CUPS through libcups, which takes its server from here.
    ::setenv("CUPS_SERVER", server.c_str(), 1);
  }
  static void TearDownTestSuite() {
    if (dir.empty()) return;
    Output("bash '" PRAVEX_SOURCE_DIR "/scripts/cups-test-server.sh' stop '" + dir.string() + "'");
    fs::remove_all(dir);
  }
  void SetUp() override {
    if (::geteuid() != 0)
      GTEST_SKIP() << "CUPS-PDF's backend (mode 0700) runs only under a CUPS server started by root";
    ASSERT_NE(startLog.find("cups test server on"), std::string::npos) << startLog;
  }

  // The first PDF CUPS-PDF writes, waited for as long as the filters may take.
  static fs::path WaitForPdf() {
    for (int i = 0; i < 600; ++i) {
      for (const fs::directory_entry& e : fs::directory_iterator(dir / "pdf"))
        if (e.path().extension() == ".pdf" && e.file_size() > 0) {
          std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the backend may still be writing
          return e.path();
        }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
  }
};

TEST_F(CupsPrint, DanfeGoesToTheNamedQueueAndComesOutWhole) {
  ASSERT_TRUE(QPrinterInfo::availablePrinterNames().contains(QString::fromStdString(queue)))
      << "the queue is not among the printers the program sees";
  DANFeReport report;
  report.Impressora = queue;
  const NFe nfe = teste::notaExemplo();
  report.ImprimirDANFE(nfe);

  const fs::path pdf = WaitForPdf();
  ASSERT_FALSE(pdf.empty()) << "no PDF from the queue; logs in " << dir;
  // The queue's PostScript path drops the fonts' text mapping, so the page is read as a reader would
  // scan it: the job named after the note, one A4 sheet, its bar code carrying the note's key.
  const std::string info = Output("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  EXPECT_NE(info.find("DANFE " + chaveDoDocumento(nfe)), std::string::npos) << info;
  EXPECT_NE(info.find("Page size:       595 x 842 pts (A4)"), std::string::npos) << info;
  EXPECT_EQ(Output("pdfinfo '" + pdf.string() + "' 2>/dev/null | sed -n 's/^Pages: *//p'"), "1\n") << info;
  const fs::path png = dir / "pagina";
  Output("pdftoppm -r 300 -png -f 1 -l 1 -singlefile '" + pdf.string() + "' '" + png.string() + "' 2>/dev/null");
  EXPECT_EQ(Output("zbarimg -q --raw '" + png.string() + ".png' 2>/dev/null"), chaveDoDocumento(nfe) + "\n");
}

} // namespace
} // namespace pravex::reports
