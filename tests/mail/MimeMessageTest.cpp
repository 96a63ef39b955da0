// The message the program writes, read back by Python's e-mail parser: decoded headers, the UTF-8
// body, attachments with accented names byte for byte, and no way for outside text to add a header
// or a recipient.
#include "mail/MimeMessage.h"
#include "support/SmtpSink.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace pravex::mail {
namespace {

// A temporary folder per process and per name, so concurrent runs write parsed parts to separate
// places.
std::string WorkDir(const char* name) {
  return (std::filesystem::temp_directory_path() / ("pravex-mime-" + std::to_string(::getpid())) / name).string();
}

// The sample mixes a long subject with non-ASCII characters, a display name containing a comma,
// and an attachment name with accents and a dash. It also has 1000 bytes where i*37 % 256 runs
// through all 256 byte values, since 37 and 256 share no factor.
MailMessage Sample() {
  MailMessage m;
  m.From = "nfe@pravex.com.br";
  m.FromName = "Pravex Ferragens, Matriz";
  m.To = {"compras@alfa.com.br"};
  m.CC = {"copia@pravexnfe.com.br"};
  m.Subject = "Nota Fiscal Eletrônica nº 000001234 — emissão de dezembro, referente ao pedido especial do cliente";
  m.Body = "Prezado cliente,\nSegue em anexo a NF-e e o DANFE.\nAtenção: não responda.";
  std::string binary;
  for (int i = 0; i < 1000; ++i) binary += static_cast<char>(i * 37 % 256);
  m.Attachments = {{"35241212345678000195550010000012341000012345-nfe.xml", "<?xml version=\"1.0\"?><NFe/>"},
                   {"DANFE Nº 1234 – São Paulo.pdf", binary}};
  return m;
}

TEST(MimeMessage, PythonsParserReadsBackHeadersBodyAndAttachmentsAsWritten) {
  const MailMessage m = Sample();
  // Boundary, date and message id are passed in, so the output is the same on each run.
  const std::string text = MimeMessage(m, "=_b0undary", "Mon, 14 Dec 2026 19:00:00 +0000", "id@pravex.com.br");
  // Steps from line to line, skipping the two CRLF bytes. Each line must end in CRLF and hold at
  // most 78 characters before it, which forces the long subject to be folded.
  for (std::size_t at = 0, end; at < text.size(); at = end + 2) {
    end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "every line ends in CRLF";
    ASSERT_LE(end - at, 78u) << text.substr(at, end - at);
  }

  const test::ParsedMail parsed = test::ParseMail(text, WorkDir("roundtrip"));
  // The display name is quoted because of its comma.
  EXPECT_EQ(parsed.Header("From"), "\"Pravex Ferragens, Matriz\" <nfe@pravex.com.br>");
  EXPECT_EQ(parsed.Header("To"), "compras@alfa.com.br");
  EXPECT_EQ(parsed.Header("Cc"), "copia@pravexnfe.com.br");
  EXPECT_EQ(parsed.Header("Subject"), m.Subject);
  // The body's bare line feeds come back as CRLF.
  EXPECT_EQ(parsed.body, "Prezado cliente,\r\nSegue em anexo a NF-e e o DANFE.\r\nAtenção: não responda.");
  ASSERT_EQ(parsed.attachments.size(), 2u);
  EXPECT_EQ(parsed.attachments[0].first, m.Attachments[0].FileName);
  EXPECT_EQ(parsed.attachments[0].second, m.Attachments[0].Content);
  EXPECT_EQ(parsed.attachments[1].first, m.Attachments[1].FileName);
  EXPECT_EQ(parsed.attachments[1].second, m.Attachments[1].Content);
}

TEST(MimeMessage, AnHtmlBodyTravelsWithItsPlainAlternativeAndBlindCopiesStayOutOfTheHeaders) {
  MailMessage m = Sample();
  // The HTML body already uses CRLF, and the parser returns it unchanged beside the plain
  // alternative.
  m.HtmlBody = "Prezado cliente,<br>\r\nsegue a <b>NF-e</b>.";
  m.Body = "Prezado cliente,\r\nsegue a NF-e.";
  m.ReplyTo = {"vendas@pravex.com.br"};
  m.BCC = {"arquivo@pravex.com.br"};
  const test::ParsedMail parsed =
      test::ParseMail(MimeMessage(m, "=_b", "Mon, 14 Dec 2026 19:00:00 +0000", "id@x.br"), WorkDir("html"));
  EXPECT_EQ(parsed.body, "Prezado cliente,\r\nsegue a NF-e.");
  EXPECT_EQ(parsed.html, "Prezado cliente,<br>\r\nsegue a <b>NF-e</b>.");
  EXPECT_EQ(parsed.Header("Reply-To"), "vendas@pravex.com.br");
  // Header gives an empty string for an absent header, so BCC addresses never appear among the
  // headers.
  EXPECT_EQ(parsed.Header("Bcc"), "");
  EXPECT_EQ(parsed.attachments.size(), 2u) << "the alternatives are not taken for attachments";

  // A BCC address carrying a line break and an SMTP command makes MimeMessage throw
  // invalid_argument instead of writing anything.
  m.BCC = {"a@b.br\r\nRCPT TO:<x@y.br>"};
  EXPECT_THROW(MimeMessage(m, "=_b", "d", "i@x.br"), std::invalid_argument);
}

TEST(MimeMessage, OutsideTextCannotAddAHeader) {
  MailMessage m = Sample();
  // Line breaks in the subject and the display name must not start a new header. The parser finds
  // no Bcc header, and the injected text stays inside the Subject value.
  m.Subject = "Pedido 10\r\nBcc: espiao@example.com";
  m.FromName = "Loja\nBcc: espiao@example.com";
  const test::ParsedMail parsed =
      test::ParseMail(MimeMessage(m, "=_b", "Mon, 14 Dec 2026 19:00:00 +0000", "id@x.br"), WorkDir("inject"));
  for (const std::string& h : parsed.headers) EXPECT_EQ(h.rfind("Bcc", 0), std::string::npos) << h;
  EXPECT_NE(parsed.Header("Subject").find("Bcc: espiao@example.com"), std::string::npos);
}

TEST(MimeMessage, AddressesAreCheckedBeforeTheyReachAHeaderOrACommand) {
  struct Case {
    const char* address;
    bool valid;
  };
  // Accepted are plain local@domain forms, including dots and a plus sign. Refused are empty text,
  // a missing, leading, trailing or repeated @, whitespace, line breaks, a comma, an angle bracket
  // and a quoted local part.
  for (const Case c : {Case{"compras@alfa.com.br", true}, Case{"joao.silva+nfe@example.com", true}, Case{"", false},
                       Case{"semarroba.com.br", false}, Case{"@alfa.com.br", false}, Case{"a@", false},
                       Case{"a@b@c.br", false}, Case{"a@b.br\r\nRCPT TO:<x@y.br>", false}, Case{"a b@c.br", false},
                       Case{"a@b.br,c@d.br", false}, Case{"a@b.br>", false}, Case{"\"a\"@b.br", false}}) {
    EXPECT_EQ(ValidAddress(c.address), c.valid) << c.address;
  }
  MailMessage m = Sample();
  m.To = {"compras@alfa.com.br\r\nBcc: x@y.br"};
  EXPECT_THROW(MimeMessage(m, "=_b", "d", "i@x.br"), std::invalid_argument);
}

} // namespace
} // namespace pravex::mail
