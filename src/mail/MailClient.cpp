/*
 * Gathers a message's recipients, subject, bodies and attachments in message_ and sends it through
 * an SmtpClient built from Settings. Message adds From and FromName only when it is read, and an
 * SmtpError during sending passes through OnMailException.
 */
#include "mail/MailClient.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace pravex::mail {

void MailClient::AddAddress(const std::string& addresses) {
  std::size_t at = 0;
  // The <= bound also takes the piece after the last separator: "a; b," yields "a" and "b", and
  // blank pieces add nothing.
  while (at <= addresses.size()) {
    const std::size_t end = std::min(addresses.find_first_of(";,", at), addresses.size());
    std::string address = addresses.substr(at, end - at);
    address.erase(0, address.find_first_not_of(" \t"));
    address.erase(address.find_last_not_of(" \t") + 1);
    if (!address.empty()) message_.To.push_back(address);
    at = end + 1;
  }
}

void MailClient::AddAttachmentFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  if (!in || !(content << in.rdbuf())) throw SmtpError("Não foi possível ler o anexo " + path);
  message_.Attachments.push_back({std::filesystem::path(path).filename().string(), content.str()});
}

MailMessage MailClient::Message() const {
  MailMessage m = message_;
  m.From = From;
  m.FromName = FromName;
  return m;
}

void MailClient::Send() {
  try {
    SmtpClient(Settings).Send(Message());
  } catch (const SmtpError& e) {
    // With no handler set, the SmtpError is rethrown as it is.
    bool ThrowIt = true;
    if (OnMailException) OnMailException(e.what(), ThrowIt);
    if (ThrowIt) throw;
    throw MailAborted();
  }
}

} // namespace pravex::mail
