#pragma once
// Runs tools/smtp-sink on the loopback for one test: a real SMTP server (aiosmtpd) that keeps each
// accepted message as a file, in plain, STARTTLS or implicit-TLS form, with the test PKI.
#include "support/PortServer.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pravex::test {

// A received message read back by Python's e-mail parser.
struct ParsedMail {
  std::vector<std::string> headers; // "From: …", "To: …", "Cc: …", "Reply-To: …", "Subject: …", decoded
  std::string body;                 // the plain text
  std::string html;                 // the HTML alternative, empty when none
  // Each attachment: its name and bytes.
  std::vector<std::pair<std::string, std::string>> attachments;
  std::string Header(const std::string& name) const; // the value, empty when absent
};
ParsedMail ParseMail(const std::string& message, const std::string& workDir);

class SmtpSink {
public:
  enum class Mode { Plain, StartTls, Implicit };
  struct Options {
    Mode mode = Mode::StartTls;
    std::string user = "nfe@pravex.com.br", password = "senha-smtp";
    std::vector<std::string> refuse;                     // recipients answered with 550
    std::string cert = "server.pem", key = "server.key"; // of the test PKI
  };

  SmtpSink(const std::string& outDir, Options options);
  ~SmtpSink();
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;

  int Port() const { return server_->Port(); }
  // The messages received, in order: their bytes as received, and their envelope lines
  // (MAIL FROM, then every RCPT TO).
  std::vector<std::string> Messages() const;
  std::vector<std::vector<std::string>> Envelopes() const;
  // Each refusal ("AUTH PLAIN", "RCPT address"), one a line.
  std::vector<std::string> Refusals() const;

private:
  std::string File(int n, const char* ext) const;

  std::string out_;
  std::unique_ptr<PortServer> server_;
};

} // namespace pravex::test
