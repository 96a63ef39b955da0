#pragma once
// HTTPS POST of a SOAP envelope on libcurl, with the company certificate as TLS client certificate.
// The server must prove itself: TLS 1.2 or newer, certificate checked against the system CA store
// plus the configured CA bundle, host name checked.
#include <stdexcept>
#include "engine/ssl/DFeSSL.h"
#include "engine/webservices/ClientCertificate.h"

#include <mutex>
#include <string>
#include <vector>

namespace pravex::webservices {

// Internal code of a connection that timed out (the code the callers test for).
inline constexpr int kErroTimeOut = 10060;
// Responses larger than this are cut off as a failure.
inline constexpr std::size_t kMaxRespostaBytes = 16u * 1024u * 1024u;

struct HttpRequest {
  std::string URL;
  std::string SoapAction;  // empty: no SOAPAction header
  std::string MimeType;    // empty: "application/soap+xml; charset=utf-8"
  std::string Body;        // empty: GET
  std::string Authorization;
  bool ValidateReturnCode = true;
};

struct HttpResponse {
  long HttpCode = 0;
  std::string Body;
  std::vector<std::string> Headers;
};

// A failed exchange: the message is the one the operator sees; the codes go to OnTransmitError.
// It is the transport's own failure, not the engine's: a client puts its error text in front of it.
class ETransportFailure : public std::runtime_error {
public:
  ETransportFailure(const std::string& msg, int internalCode, long httpCode, std::string body)
      : std::runtime_error(msg), InternalCode(internalCode), HttpCode(httpCode), Body(std::move(body)) {}
  int InternalCode;
  long HttpCode;
  std::string Body;
};

// Whether a failure with this internal code happened before the request could leave: no address, no
// connection, no TLS session. Any other failure may have reached the server.
bool FalhaAntesDoEnvio(int internalCode);

class HttpTransport {
public:
  // One exchange at a time per transport (the engine owns one).
  HttpResponse Enviar(const DFeSSL& ssl, const ClientCertificate& certificado, const HttpRequest& req);

private:
  std::mutex lock_;
};

} // namespace pravex::webservices
