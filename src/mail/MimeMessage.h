#pragma once
// A MailMessage written as an Internet message: multipart/mixed in UTF-8, encoded headers and file
// names, base64 parts, CRLF line ends.
#include "mail/MailMessage.h"

#include <string>

namespace pravex::mail {

// An address fit for a header and an SMTP command: not empty, one "@", no spaces, controls, quotes,
// angle brackets or separators, so that no outside text can add a header or a recipient.
bool ValidAddress(const std::string& address);

// RFC 2047 encoded word ("=?UTF-8?B?…?="), or the text itself when it is plain printable ASCII.
std::string EncodedWord(const std::string& text);

std::string Base64Lines(const std::string& bytes); // 76 characters a line, each ended by CRLF

// The whole message. `boundary` must not occur in the parts (base64 never holds "=_"); `date` is
// an RFC 5322 date. Throws std::invalid_argument on an address that is not ValidAddress.
std::string MimeMessage(const MailMessage& m, const std::string& boundary, const std::string& date,
                        const std::string& messageId);

} // namespace pravex::mail
