// The SMTP client against a real SMTP server on the loopback: delivered with STARTTLS and with
// implicit TLS, and each refusal with the server's own text after three attempts.
#include "mail/SmtpClient.h"
#include "support/SefazSim.h"
#include "support/SmtpSink.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace pravex::mail {
namespace {

using test::SmtpSink;

// Each test gets a temporary directory named after the process and the test. It is emptied before
// the test and removed after it, so no run sees older sink output.
class SmtpClientTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("pravex-smtp-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Points the client at the sink's port on the loopback. It sets SSL for implicit TLS and TLS for
  // STARTTLS, and takes the test CA bundle as the trust anchor for the server certificate.
  SmtpSettings Settings(const SmtpSink& sink, SmtpSink::Mode mode) const {
    SmtpSettings s;
    s.Host = "127.0.0.1";
    s.Port = sink.Port();
    s.User = "nfe@pravex.com.br";
    s.Password = "senha-smtp";
    s.SSL = mode == SmtpSink::Mode::Implicit;
    s.TLS = mode == SmtpSink::Mode::StartTls;
    s.CABundle = test::PkiFile("ca.pem");
    s.TimeoutMs = 20000;
    return s;
  }
  static MailMessage Message() {
    MailMessage m;
    m.From = "nfe@pravex.com.br";
    m.FromName = "PRAVEX FERRAGENS";
    m.To = {"compras@alfa.com.br"};
    m.CC = {"copia@pravexnfe.com.br"};
    m.Subject = "Nota Fiscal Eletrônica";
    m.Body = "Segue a nota.";
    m.Attachments = {{"nota-nfe.xml", "<NFe>ç</NFe>"}};
    return m;
  }

  std::filesystem::path dir;
};

// Each mode gets its own sink and client; a single attempt must deliver.
TEST_F(SmtpClientTest, DeliversWithStartTlsAndWithImplicitTlsVerifiedByTheConfiguredCA) {
  for (const SmtpSink::Mode mode : {SmtpSink::Mode::StartTls, SmtpSink::Mode::Implicit}) {
    SCOPED_TRACE(static_cast<int>(mode));
    const std::string out = (dir / std::to_string(static_cast<int>(mode))).string();
    SmtpSink sink(out, {.mode = mode});
    SmtpClient client(Settings(sink, mode));
    MailMessage m = Message();
    m.BCC = {"arquivo@pravex.com.br"};
    ASSERT_NO_THROW(client.Send(m));
    EXPECT_EQ(client.AttemptsMade(), 1);

    ASSERT_EQ(sink.Messages().size(), 1u);
    // The envelope holds the sender first, then To, CC and BCC recipients, so the blind copy is
    // delivered without a header of its own.
    EXPECT_EQ(sink.Envelopes()[0], (std::vector<std::string>{"nfe@pravex.com.br", "compras@alfa.com.br",
                                                             "copia@pravexnfe.com.br", "arquivo@pravex.com.br"}));
    const test::ParsedMail parsed = test::ParseMail(sink.Messages()[0], out + "/parsed");
    EXPECT_EQ(parsed.Header("Subject"), "Nota Fiscal Eletrônica");
    ASSERT_EQ(parsed.attachments.size(), 1u);
    EXPECT_EQ(parsed.attachments[0].second, "<NFe>ç</NFe>");
  }
}

// Refused login and refused recipient each leave three refusal lines, one per attempt. A server
// certified by an unknown CA fails during the TLS handshake before logging anything, so that case
// expects zero lines and an error mentioning a certificate.
TEST_F(SmtpClientTest, EachRefusalIsTriedThreeTimesAndReportedWithTheServersText) {
  struct Case {
    const char* name;
    SmtpSink::Options sink;
    std::string password, expected;
    int refusals; // lines the server logged
  };
  const std::vector<Case> cases = {
      {"refused login", {}, "senha-errada", "535 5.7.8 Authentication credentials invalid", 3},
      {"refused recipient",
       {.refuse = {"compras@alfa.com.br"}},
       "senha-smtp",
       "550 5.1.1 Destinatario recusado: compras@alfa.com.br",
       3},
      {"server of an unknown CA", {.cert = "unknown-server.pem", .key = "unknown-server.key"}, "senha-smtp", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmtpSink sink((dir / c.name).string(), c.sink);
    SmtpSettings settings = Settings(sink, SmtpSink::Mode::StartTls);
    settings.Password = c.password;
    SmtpClient client(settings);
    try {
      client.Send(Message());
      ADD_FAILURE() << "sent";
    } catch (const SmtpError& e) {
      // An empty expected text marks the certificate case, which is matched by substring rather
      // than by the full server reply.
      if (!c.expected.empty()) EXPECT_EQ(std::string(e.what()), c.expected);
      else EXPECT_NE(std::string(e.what()).find("certificate"), std::string::npos) << e.what();
    }
    // Each failing case uses all three attempts and never delivers a message.
    EXPECT_EQ(client.AttemptsMade(), 3);
    EXPECT_EQ(sink.Refusals().size(), static_cast<std::size_t>(c.refusals));
    EXPECT_TRUE(sink.Messages().empty());
  }
}

// With no host set, Send fails at once with a fixed text and makes no attempt.
TEST_F(SmtpClientTest, NoServerAndNoTlsWhereTlsIsRequiredAreRefusedBeforeAnyLogin) {
  SmtpSettings none;
  SmtpClient noHost(none);
  try {
    noHost.Send(Message());
    ADD_FAILURE() << "sent";
  } catch (const SmtpError& e) {
    EXPECT_STREQ(e.what(), "SMTP Error: Server not informed");
  }
  EXPECT_EQ(noHost.AttemptsMade(), 0);

  // A server without STARTTLS never sees the password when TLS is asked for.
  SmtpSink plain((dir / "plain").string(), {.mode = SmtpSink::Mode::Plain});
  SmtpClient client(Settings(plain, SmtpSink::Mode::StartTls));
  EXPECT_THROW(client.Send(Message()), SmtpError);
  EXPECT_TRUE(plain.Messages().empty());
  EXPECT_TRUE(plain.Refusals().empty());
}

} // namespace
} // namespace pravex::mail
