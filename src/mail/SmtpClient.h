#pragma once
// Sends a MailMessage through an SMTP server on libcurl: implicit TLS or STARTTLS, the server's
// certificate and host name always verified, a few attempts, a time-out.
#include "mail/MailMessage.h"

#include <stdexcept>
#include <string>

namespace pravex::mail {

struct SmtpSettings {
  std::string Host;
  int Port = 25;
  std::string User, Password;
  bool SSL = false;     // implicit TLS from the first byte
  bool TLS = false;     // STARTTLS required; without it and without SSL, STARTTLS is used when offered
  std::string CABundle; // trusted besides the system's store
  int Attempts = 3;
  long TimeoutMs = 60000;
};

// A sending that did not happen: the server's own reply when it refused, else the client's reason.
class SmtpError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class SmtpClient {
public:
  explicit SmtpClient(SmtpSettings settings) : settings_(std::move(settings)) {}

  // Throws SmtpError after the last failed attempt.
  void Send(const MailMessage& message);
  // The attempts the last Send made.
  int AttemptsMade() const { return attempts_; }

private:
  // One SMTP session; the failure's text, empty on success.
  std::string SendOnce(const MailMessage& message, const std::string& text);

  SmtpSettings settings_;
  int attempts_ = 0;
};

} // namespace pravex::mail
