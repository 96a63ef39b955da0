/*
 * Starts smtp-sink.py as a child process through PortServer and reads back what it saves in the
 * output folder. Each message is numbered from 1 and stored as NNNN.eml, with its envelope in
 * NNNN.env, and refusals go to refusals.log. ParseMail works on its own: it passes one message to
 * mail-parts.py and collects the headers, body, HTML and attachments that the script writes into a
 * work folder.
 */
#include "support/SmtpSink.h"

#include "support/SefazSim.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pravex::test {

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

} // namespace

std::string SmtpSink::File(int n, const char* ext) const {
  char name[32];
  // Numbers are zero-padded to four digits, so message 7 becomes "<out>/0007.eml".
  std::snprintf(name, sizeof name, "/%04d.%s", n, ext);
  return out_ + name;
}

SmtpSink::SmtpSink(const std::string& outDir, Options o) : out_(outDir) {
  std::filesystem::create_directories(out_);
  // Indexed by Mode's underlying value, so this order must stay Plain, StartTls, Implicit.
  static const char* modes[] = {"plain", "starttls", "implicit"};
  std::vector<std::string> args = {"/usr/bin/python3", std::string(PRAVEX_SOURCE_DIR) + "/tools/smtp-sink/smtp-sink.py",
                                   "--out", out_, "--mode", modes[static_cast<int>(o.mode)],
                                   "--cert", PkiFile(o.cert), "--key", PkiFile(o.key)};
  if (!o.user.empty()) args.insert(args.end(), {"--user", o.user});
  for (const std::string& r : o.refuse) args.insert(args.end(), {"--refuse", r});
  // The password is passed in the child's environment rather than on its command line.
  server_ = std::make_unique<PortServer>(std::move(args), std::vector<std::string>{"SMTP_SINK_PASSWORD=" + o.password});
}

SmtpSink::~SmtpSink() = default;

std::vector<std::string> SmtpSink::Messages() const {
  std::vector<std::string> out;
  // Counting stops at the first missing number, so messages are returned in arrival order and any
  // after a gap are not read.
  for (int n = 1; std::filesystem::exists(File(n, "eml")); ++n) out.push_back(Slurp(File(n, "eml")));
  return out;
}

std::vector<std::vector<std::string>> SmtpSink::Envelopes() const {
  std::vector<std::vector<std::string>> out;
  for (int n = 1; std::filesystem::exists(File(n, "env")); ++n) out.push_back(Lines(File(n, "env")));
  return out;
}

std::string ParsedMail::Header(const std::string& name) const {
  // Matches only an exact, case-sensitive "Name: " prefix. The first matching header wins, and an
  // empty result means the header is absent or its value is empty.
  for (const std::string& h : headers)
    if (h.rfind(name + ": ", 0) == 0) return h.substr(name.size() + 2);
  return {};
}

ParsedMail ParseMail(const std::string& message, const std::string& workDir) {
  namespace fs = std::filesystem;
  // Clearing the work folder first keeps files from an earlier parse out of the attachment
  // listing.
  fs::remove_all(workDir);
  fs::create_directories(workDir);
  { std::ofstream(workDir + "/message.eml", std::ios::binary) << message; }
  const std::string cmd = "/usr/bin/python3 '" + std::string(PRAVEX_SOURCE_DIR) + "/tests/support/mail-parts.py' '" +
                          workDir + "/message.eml' '" + workDir + "/parsed'";
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("mail-parts.py failed");
  ParsedMail m;
  m.headers = Lines(workDir + "/parsed/headers.txt");
  m.body = Slurp(workDir + "/parsed/body.txt");
  m.html = Slurp(workDir + "/parsed/html.txt");
  for (const auto& e : fs::directory_iterator(workDir + "/parsed/attachments"))
    m.attachments.emplace_back(e.path().filename().string(), Slurp(e.path().string()));
  // Sorting by name, then by bytes, gives a stable order whatever order the directory listing
  // returns.
  std::sort(m.attachments.begin(), m.attachments.end());
  return m;
}

// A missing log yields an empty list.
std::vector<std::string> SmtpSink::Refusals() const { return Lines(out_ + "/refusals.log"); }

} // namespace pravex::test
