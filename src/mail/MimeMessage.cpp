/*
 * Builds the text of an Internet message from a MailMessage. MimeMessage validates every address,
 * writes the headers (names and subject as quoted strings or base64 encoded words), then a
 * multipart/mixed body whose first part is the plain text, or a multipart/alternative of plain and
 * HTML, followed by one base64 part per attachment. The helpers in the anonymous namespace do the
 * byte work: Base64 through OpenSSL, Utf8Pieces to split text on character boundaries,
 * ExtendedValue and Parameter for RFC 2231 file names, and WithCrlf to normalise line ends. The
 * caller supplies the boundary, date and message id, so the output depends only on the arguments;
 * a bad address throws and no text is returned.
 */
#include "mail/MimeMessage.h"

#include <openssl/evp.h>

#include <algorithm>
#include <stdexcept>

namespace pravex::mail {

namespace {

constexpr const char* kCrlf = "\r\n";

// True only for bytes 0x20 to 0x7E; an empty string counts as plain, while tabs and line breaks do
// not.
bool PlainAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= 0x20 && c < 0x7f; });
}

std::string Base64(const std::string& bytes) {
  // The length rounds up to whole groups of four characters: 5 bytes give 4*((5+2)/3) = 8
  // characters, the last one a '=' pad.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  // EVP_EncodeBlock returns the characters it wrote, not counting its terminating NUL.
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// Pieces of at most `limit` bytes that never cut a UTF-8 sequence.
std::vector<std::string> Utf8Pieces(const std::string& text, std::size_t limit) {
  std::vector<std::string> pieces;
  std::size_t at = 0;
  while (at < text.size()) {
    // The cut moves back while it lands on a continuation byte (10xxxxxx), but never to the
    // piece's first byte, so each piece holds at least one byte; with limit 39 and a two-byte 'ç'
    // at bytes 38 and 39, the piece ends at 38 and 'ç' opens the next one.
    std::size_t end = std::min(at + limit, text.size());
    while (end < text.size() && end > at + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    pieces.push_back(text.substr(at, end - at));
    at = end;
  }
  return pieces;
}

// A display name: a quoted string when plain, else encoded words.
std::string DisplayName(const std::string& name) {
  // Encoded words are never quoted. A plain name is quoted so that commas or dots in it are not
  // read as address syntax, with '"' and '\' escaped by a backslash.
  if (!PlainAscii(name)) return EncodedWord(name);
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string AddressList(const std::vector<std::string>& addresses) {
  std::string out;
  for (const std::string& a : addresses) {
    // One bad address rejects the whole message, and the exception text names that address.
    if (!ValidAddress(a)) throw std::invalid_argument("Endereço de e-mail inválido: " + a);
    // Addresses are joined by a comma and a folded line (CRLF plus a space), so a long list does
    // not form one overlong line; an empty list gives an empty string.
    out += (out.empty() ? "" : ",\r\n ") + a;
  }
  return out;
}

// RFC 2231 value: UTF-8 with every byte outside the unreserved set as %XX.
std::string ExtendedValue(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out = "UTF-8''";
  for (unsigned char c : text) {
    // Only letters, digits and - . _ ~ stay. Every other byte, each byte of a multibyte UTF-8
    // character included, becomes %XX in upper-case hex: a space becomes %20 and 'é' (C3 A9)
    // becomes %C3%A9.
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') out += static_cast<char>(c);
    else out += {'%', hex[c >> 4], hex[c & 15]};
  }
  return out;
}

// A parameter in RFC 2231 form, on lines of its own and continued in numbered sections when long.
std::string Parameter(const std::string& name, const std::string& value) {
  const std::string ext = ExtendedValue(value);
  // A value of up to 60 characters stays one name*= parameter, and the leading ";\r\n " puts it on
  // a folded line of its own.
  if (ext.size() <= 60) return ";\r\n " + name + "*=" + ext;
  std::string out;
  int section = 0;
  for (std::size_t at = 0; at < ext.size(); ++section) {
    std::size_t end = std::min(at + 60, ext.size());
    // A section must not split a %XX triple. If the cut falls just after a '%' or after its first
    // hex digit, it moves back so the whole triple starts the next section; with a '%' at index
    // 59, the section ends at 59. Sections are numbered from 0 (name*0*=, name*1*=, and so on).
    if (end < ext.size() && ext[end - 1] == '%') end -= 1;
    else if (end < ext.size() && ext[end - 2] == '%') end -= 2;
    out += ";\r\n " + name + "*" + std::to_string(section) + "*=" + ext.substr(at, end - at);
    at = end;
  }
  return out;
}

std::string MimeType(const std::string& fileName) {
  std::string lower = fileName;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // Matching uses the lower-cased extension only, so "NOTA.XML" gives application/xml.
  if (lower.ends_with(".xml")) return "application/xml";
  if (lower.ends_with(".pdf")) return "application/pdf";
  return "application/octet-stream";
}

// A header's text on one line: a line break from outside could start a header of its own.
std::string OneLine(std::string text) {
  // Every control byte, CR and LF included, and DEL become a space. Bytes from 0x80 up are left
  // alone, so UTF-8 survives.
  std::replace_if(
      text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }, ' ');
  return text;
}

std::string WithCrlf(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // CR bytes are dropped and each LF becomes CRLF. So "a\r\nb" stays "a\r\nb", "a\nb" becomes
    // "a\r\nb", and a lone CR in "a\rb" gives "ab".
    if (text[i] == '\r') continue;
    if (text[i] == '\n') out += kCrlf;
    else out += text[i];
  }
  return out;
}

std::string TextPart(const std::string& subtype, const std::string& text) {
  // Each text part is base64 of the CRLF-normalised text, so no body line is longer than 76
  // characters or begins with "--".
  return "Content-Type: text/" + subtype + "; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
         Base64Lines(WithCrlf(text));
}

} // namespace

bool ValidAddress(const std::string& address) {
  const std::size_t at = address.find('@');
  // At most 254 bytes, with exactly one '@' that is neither first nor last: "a@b" passes; "@b",
  // "a@" and "a@b@c" fail.
  if (address.empty() || address.size() > 254 || at == 0 || at == std::string::npos || at + 1 == address.size() ||
      address.find('@', at + 1) != std::string::npos)
    return false;
  return std::none_of(address.begin(), address.end(), [](unsigned char c) {
    return c <= 0x20 || c == 0x7f || c == '<' || c == '>' || c == '"' || c == ',' || c == ';' || c == '(' || c == ')' ||
           c == '\\' || c == '[' || c == ']' || c == ':';
  });
}

std::string EncodedWord(const std::string& text) {
  // Plain text that holds "=?" is still encoded, since a reader would otherwise try to decode it
  // as an encoded word.
  if (PlainAscii(text) && text.find("=?") == std::string::npos) return text;
  std::string out;
  // 39 bytes give 52 characters of base64: each word, and the line of a header's first word,
  // stays within the 75 and 78 the standard allows.
  for (const std::string& piece : Utf8Pieces(text, 39))
    out += (out.empty() ? "" : "\r\n ") + std::string("=?UTF-8?B?") + Base64(piece) + "?=";
  return out;
}

std::string Base64Lines(const std::string& bytes) {
  const std::string encoded = Base64(bytes);
  std::string out;
  // A 100-byte input gives 136 characters: one line of 76 and one of 60, each ended by CRLF.
  for (std::size_t at = 0; at < encoded.size(); at += 76) out += encoded.substr(at, 76) + kCrlf;
  return out;
}

std::string MimeMessage(const MailMessage& m, const std::string& boundary, const std::string& date,
                        const std::string& messageId) {
  // From is a single address, not a list, so it is checked here with the same exception
  // AddressList throws.
  if (!ValidAddress(m.From)) throw std::invalid_argument("Endereço de e-mail inválido: " + m.From);
  std::string out;
  // Without a name, From is the bare address. With one, OneLine runs before DisplayName, so a line
  // break in the name cannot begin a header of its own.
  out += "From: " + (m.FromName.empty() ? m.From : DisplayName(OneLine(m.FromName)) + " <" + m.From + ">") + kCrlf;
  out += "To: " + AddressList(m.To) + kCrlf;
  if (!m.CC.empty()) out += "Cc: " + AddressList(m.CC) + kCrlf;
  AddressList(m.BCC); // checked like the others before they reach an SMTP command
  if (!m.ReplyTo.empty()) out += "Reply-To: " + AddressList(m.ReplyTo) + kCrlf;
  out += "Subject: " + EncodedWord(OneLine(m.Subject)) + kCrlf;
  out += "Date: " + date + kCrlf;
  out += "Message-ID: <" + messageId + ">" + kCrlf;
  out += "MIME-Version: 1.0\r\n";
  // Quoting lets the boundary hold characters such as '=' that a bare parameter token cannot.
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"" + kCrlf + kCrlf;

  out += "--" + boundary + kCrlf;
  if (m.HtmlBody.empty()) {
    out += TextPart("plain", m.Body);
  } else {
    // Readers that show no HTML take the plain part, the first of the alternatives.
    const std::string alternatives = "alt" + boundary; // no delimiter line starts the other's
    out += "Content-Type: multipart/alternative; boundary=\"" + alternatives + "\"" + kCrlf + kCrlf;
    out += "--" + alternatives + kCrlf + TextPart("plain", m.Body);
    out += "--" + alternatives + kCrlf + TextPart("html", m.HtmlBody);
    // The inner multipart's closing delimiter must come before the outer boundary resumes for the
    // attachments or the end.
    out += "--" + alternatives + "--" + kCrlf;
  }
  for (const MailAttachment& a : m.Attachments) {
    out += "--" + boundary + kCrlf;
    // The name is given twice, as the Content-Type name and as the Content-Disposition filename,
    // each percent-encoded so that any UTF-8 name passes.
    out += "Content-Type: " + MimeType(a.FileName) + Parameter("name", a.FileName) + kCrlf;
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment" + Parameter("filename", a.FileName) + kCrlf + kCrlf;
    out += Base64Lines(a.Content);
  }
  // The closing "--boundary--" ends the mixed body; a message without attachments still has it
  // after its single text part.
  out += "--" + boundary + "--" + kCrlf;
  return out;
}

} // namespace pravex::mail
