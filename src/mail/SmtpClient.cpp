/*
 * Sends a MailMessage over SMTP with libcurl. Send builds the message text once, with a random
 * boundary, the current UTC date and a random Message-ID on the sender's domain. It then calls
 * SendOnce up to the configured number of attempts, each a fresh curl session, and throws
 * SmtpError with the last failure's text. Within a session, three callbacks share one Exchange:
 * Upload streams the text, Watch records the server's last refusal line, and AddBundle adds the
 * configured CA file to the certificate store.
 */
#include "mail/SmtpClient.h"

#include "mail/MimeMessage.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>

#include <cstring>
#include <ctime>
#include <memory>

namespace pravex::mail {

namespace {

// "SMTP Error: Server not informed" is the text the operator has always seen for an empty host.
constexpr const char* kNoServer = "SMTP Error: Server not informed";

// Refers to the settings and the text rather than holding them, so it must not outlive the locals
// of SendOnce that the callbacks point at.
struct Exchange {
  const SmtpSettings& settings;
  const std::string& text;
  std::size_t sent = 0;
  std::string lastRefusal; // the server's last 4xx/5xx reply line
};

std::size_t Upload(char* buffer, std::size_t size, std::size_t count, void* data) {
  auto* x = static_cast<Exchange*>(data);
  // Each call copies at most the buffer's size, starting where the last one stopped. Once
  // everything is sent it returns 0, which libcurl reads as the end of the upload.
  const std::size_t n = std::min(size * count, x->text.size() - x->sent);
  std::memcpy(buffer, x->text.data() + x->sent, n);
  x->sent += n;
  return n;
}

// Only what the server says is kept; what the client sends (the login) is never looked at.
int Watch(CURL*, curl_infotype type, char* data, std::size_t size, void* userp) {
  // Only lines received from the server are looked at; every call returns 0 so that libcurl
  // carries on.
  if (type != CURLINFO_HEADER_IN) return 0;
  auto* x = static_cast<Exchange*>(userp);
  std::string line(data, size);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  // Trailing CR and LF are stripped first. A later refusal replaces an earlier one, so the last
  // 4xx or 5xx line wins.
  if (line.size() >= 3 && (line[0] == '4' || line[0] == '5')) x->lastRefusal = line;
  return 0;
}

// The configured bundle is trusted besides the system's store.
CURLcode AddBundle(CURL*, void* sslctx, void* data) {
  const auto* x = static_cast<Exchange*>(data);
  auto* ctx = static_cast<SSL_CTX*>(sslctx);
  if (!x->settings.CABundle.empty() &&
      X509_STORE_load_file(SSL_CTX_get_cert_store(ctx), x->settings.CABundle.c_str()) != 1) {
    // A bundle that fails to load fails the TLS setup. The OpenSSL error queue is cleared so the
    // failure is not reported again by a later, unrelated call.
    ERR_clear_error();
    return CURLE_SSL_CACERT_BADFILE;
  }
  return CURLE_OK;
}

// `bytes` must be at most 32, the buffer's size. Each byte gives two lower-case hex digits, so 12
// bytes give 24 characters.
std::string RandomHex(int bytes) {
  unsigned char buf[32];
  RAND_bytes(buf, bytes);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < bytes; ++i) out += {hex[buf[i] >> 4], hex[buf[i] & 15]};
  return out;
}

// RFC 5322 date in UTC, with English names whatever the locale.
std::string MessageDate() {
  static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  // gmtime_r fills a local tm, so concurrent sends do not share gmtime's static buffer.
  gmtime_r(&now, &t);
  char out[64];
  std::snprintf(out, sizeof out, "%s, %02d %s %04d %02d:%02d:%02d +0000", days[t.tm_wday], t.tm_mday, months[t.tm_mon],
                t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
  return out;
}

// libcurl keeps the pointer given to CURLOPT_MAIL_RCPT, so this list must outlive
// curl_easy_perform; it is freed when it goes out of scope.
struct CurlList {
  curl_slist* list = nullptr;
  ~CurlList() { curl_slist_free_all(list); }
  void Add(const std::string& s) { list = curl_slist_append(list, s.c_str()); }
};

} // namespace

void SmtpClient::Send(const MailMessage& message) {
  // Reset first, so AttemptsMade counts only this call, even when it throws before the first
  // attempt.
  attempts_ = 0;
  if (settings_.Host.empty()) throw SmtpError(kNoServer);
  std::string text;
  try {
    // The Message-ID's domain is the text after the '@' of From.
    const std::string domain = message.From.substr(message.From.find('@') + 1);
    // Built once: every attempt sends the same text, with the same date and Message-ID.
    text = MimeMessage(message, "=_" + RandomHex(12), MessageDate(), RandomHex(16) + "@" + domain);
  } catch (const std::invalid_argument& e) {
    // Address errors are rethrown as SmtpError, so callers catch a single type.
    throw SmtpError(e.what());
  }
  std::string failure;
  // An Attempts value of zero or less still makes one attempt.
  for (int i = 0; i < std::max(1, settings_.Attempts); ++i) {
    ++attempts_;
    failure = SendOnce(message, text);
    if (failure.empty()) return;
  }
  throw SmtpError(failure);
}

std::string SmtpClient::SendOnce(const MailMessage& message, const std::string& text) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return "libcurl indisponível";
  CURL* h = curl.get();
  Exchange x{settings_, text};
  char error[CURL_ERROR_SIZE] = {};
  CurlList recipients;
  // The envelope recipients are To, CC and BCC in angle brackets; BCC appears only here, never in
  // the message text.
  for (const std::string& a : message.To) recipients.Add("<" + a + ">");
  for (const std::string& a : message.CC) recipients.Add("<" + a + ">");
  for (const std::string& a : message.BCC) recipients.Add("<" + a + ">");

  const std::string url =
      std::string(settings_.SSL ? "smtps://" : "smtp://") + settings_.Host + ":" + std::to_string(settings_.Port);
  const std::string from = "<" + message.From + ">";
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  // libcurl refuses any URL scheme other than smtp and smtps.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, settings_.TimeoutMs);
  // The same value limits both the connection phase and the whole transfer.
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, settings_.TimeoutMs);
  // Without implicit TLS the connection is still upgraded whenever the server offers it, so the
  // login does not cross the network in the clear where that can be avoided.
  if (!settings_.SSL) curl_easy_setopt(h, CURLOPT_USE_SSL, settings_.TLS ? CURLUSESSL_ALL : CURLUSESSL_TRY);
  // TLS 1.2 is the lowest version accepted, and the peer's certificate chain and host name are
  // checked in every mode.
  curl_easy_setopt(h, CURLOPT_SSLVERSION, CURL_SSLVERSION_TLSv1_2);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // AddBundle runs when libcurl creates the SSL context, before the handshake, with the Exchange
  // as its data.
  curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, AddBundle);
  curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &x);
  if (!settings_.User.empty()) {
    curl_easy_setopt(h, CURLOPT_USERNAME, settings_.User.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, settings_.Password.c_str());
  }
  curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.list);
  curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(h, CURLOPT_READFUNCTION, Upload);
  curl_easy_setopt(h, CURLOPT_READDATA, &x);
  // The upload size is the whole text; each new session starts a new Exchange, so Upload reads the
  // text from its start.
  curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(text.size()));
  curl_easy_setopt(h, CURLOPT_VERBOSE, 1L); // feeds Watch; nothing is printed
  curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, Watch);
  curl_easy_setopt(h, CURLOPT_DEBUGDATA, &x);

  const CURLcode rc = curl_easy_perform(h);
  if (rc == CURLE_OK) return {};
  // The server's own refusal line takes precedence over libcurl's message. Without one, the error
  // buffer is used, or the generic text for the code when the buffer stayed empty.
  if (!x.lastRefusal.empty()) return x.lastRefusal;
  return error[0] ? std::string(error) : std::string(curl_easy_strerror(rc));
}

} // namespace pravex::mail
