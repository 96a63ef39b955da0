#pragma once
// One e-mail as the program composes it: sender, recipients, texts and attached files.
#include <string>
#include <vector>

namespace pravex::mail {

struct MailAttachment {
  std::string FileName; // the name the recipient sees (UTF-8)
  std::string Content;  // the file's bytes
};

struct MailMessage {
  std::string From;     // the sender's address
  std::string FromName; // shown beside it (UTF-8)
  std::vector<std::string> To, CC;
  std::vector<std::string> BCC;     // envelope only, never in a header
  std::vector<std::string> ReplyTo;
  std::string Subject;  // UTF-8
  std::string Body;     // plain text, UTF-8, lines separated by "\n"
  std::string HtmlBody; // when set, sent with Body as its plain alternative
  std::vector<MailAttachment> Attachments;
};

} // namespace pravex::mail
