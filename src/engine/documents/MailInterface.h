#pragma once
// What the engine needs of an e-mail component (one message put together step by step, then sent),
// and what a caller asks the engine to send.
#include <string>
#include <vector>

namespace pravex {

class MailInterface {
public:
  virtual ~MailInterface() = default;
  // Forgets the recipients, texts and attachments of the last message.
  virtual void Clear() = 0;
  virtual void AddAddress(const std::string& address) = 0;
  virtual void AddCC(const std::string& address) = 0;
  virtual void AddBCC(const std::string& address) = 0;
  virtual void AddReplyTo(const std::string& address) = 0;
  virtual void SetSubject(const std::string& subject) = 0;
  virtual void SetBody(const std::string& html) = 0;
  virtual void SetAltBody(const std::string& plain) = 0;
  // An attachment from memory, under the name the recipient sees.
  virtual void AddAttachment(const std::string& content, const std::string& name) = 0;
  virtual void AddAttachmentFile(const std::string& path) = 0;
  // Raises when the message could not be sent.
  virtual void Send() = 0;
};

// The arguments of an e-mail sending, under their names in the engine's operations.
struct DadosEmail {
  std::string sPara;
  std::string sAssunto;
  std::vector<std::string> sMensagem; // the body's lines
  std::vector<std::string> sCC;
  std::vector<std::string> Anexos; // files attached after the document
  std::vector<std::string> sReplyTo;
  std::vector<std::string> sBCC;
};

} // namespace pravex
