#pragma once
// The program's e-mail component: the engine puts a message together through it and it sends the
// message over SMTP; a failure goes to OnMailException, which may turn it into a silent stop.
#include "engine/documents/MailInterface.h"
#include "mail/SmtpClient.h"

#include <functional>
#include <stdexcept>

namespace pravex::mail {

// A sending stopped after OnMailException took its error (ThrowIt = false): nothing more to show.
class MailAborted : public std::runtime_error {
public:
  MailAborted() : std::runtime_error("Operação abortada") {}
};

class MailClient : public MailInterface {
public:
  SmtpSettings Settings;
  std::string From;     // the sender's address
  std::string FromName; // shown beside it
  // Called with the error's text; leaving ThrowIt true raises SmtpError, false raises MailAborted.
  std::function<void(const std::string& error, bool& ThrowIt)> OnMailException;

  void Clear() override { message_ = {}; }
  // One or more addresses, as typed in the recipient box: separated by ";" or ",".
  void AddAddress(const std::string& addresses) override;
  void AddCC(const std::string& address) override { message_.CC.push_back(address); }
  void AddBCC(const std::string& address) override { message_.BCC.push_back(address); }
  void AddReplyTo(const std::string& address) override { message_.ReplyTo.push_back(address); }
  void SetSubject(const std::string& subject) override { message_.Subject = subject; }
  void SetBody(const std::string& html) override { message_.HtmlBody = html; }
  void SetAltBody(const std::string& plain) override { message_.Body = plain; }
  void AddAttachment(const std::string& content, const std::string& name) override {
    message_.Attachments.push_back({name, content});
  }
  // Reads the file now; a file that cannot be read raises SmtpError before anything is sent.
  void AddAttachmentFile(const std::string& path) override;
  void Send() override;

  // The message as it stands, with the component's sender.
  MailMessage Message() const;

private:
  MailMessage message_;
};

} // namespace pravex::mail
