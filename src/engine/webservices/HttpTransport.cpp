/*
 * Sends one HTTP request through libcurl and turns every failure into an ETransportFailure. Enviar
 * starts curl once, allows one exchange at a time per transport, and runs trocar either directly
 * or in a worker thread under a watchdog. trocar configures a curl handle and points all its
 * callbacks at a single Troca record. That record collects the body and headers, carries the abort
 * flag, and receives the TLS setup done by ajustarContexto. A failure's text is built from a step
 * phrase chosen by passoDoErro and a detail, where later and more specific causes replace earlier
 * ones. FalhaAntesDoEnvio tells callers whether the server can have seen the request.
 */
#include "engine/webservices/HttpTransport.h"

#include "engine/certificates/DFeTokenPKCS11.h"
#include "engine/ssl/DFeOpenSSL.h"
#include "engine/ssl/ServerTrust.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <optional>
#include <thread>

namespace pravex::webservices {
namespace {

const char* const kUserAgent = "WinHTTP PravexNFe/1.0";
const char* const kMimePadrao = "application/soap+xml; charset=utf-8";

// The message of a failed step, with the library's text in place of %s.
std::string falha(const char* passo, const std::string& detalhe) { return std::string(passo) + " " + detalhe; }

// State shared by every callback of one exchange; the references must outlive curl_easy_perform.
// falhaCertificado and detalheCertificado carry the TLS hook's own reason back to trocar.
struct Troca {
  const DFeSSL& ssl;
  const ClientCertificate& certificado;
  const HttpRequest& req;
  const std::atomic<bool>* abortar = nullptr;  // set by the time-out thread
  HttpResponse resp;
  bool falhaCertificado = false;
  bool excedeuTamanho = false;
  std::string detalheCertificado;
};

size_t aoReceber(char* ptr, size_t size, size_t n, void* user) {
  auto* t = static_cast<Troca*>(user);
  // Returning fewer bytes than were offered makes curl stop with CURLE_WRITE_ERROR. With the 16
  // MiB limit, a 10 MiB body followed by a 7 MiB chunk is refused here and the body keeps only its
  // first 10 MiB.
  if (t->resp.Body.size() + size * n > kMaxRespostaBytes) {
    t->excedeuTamanho = true;
    return 0;
  }
  t->resp.Body.append(ptr, size * n);
  return size * n;
}

size_t aoReceberCabecalho(char* ptr, size_t size, size_t n, void* user) {
  auto* t = static_cast<Troca*>(user);
  std::string linha(ptr, size * n);
  while (!linha.empty() && (linha.back() == '\r' || linha.back() == '\n')) linha.pop_back();
  // Only the headers of the final response remain, because each new status line discards those of
  // the responses before it.
  if (linha.rfind("HTTP/", 0) == 0) t->resp.Headers.clear();  // a new response after a redirect
  if (!linha.empty()) t->resp.Headers.push_back(std::move(linha));
  return size * n;
}

int aoProgredir(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Troca*>(user);
  // A non-zero return aborts the transfer with CURLE_ABORTED_BY_CALLBACK. Without an abort flag
  // (the direct path) it always returns 0.
  return t->abortar && t->abortar->load() ? 1 : 0;
}

std::string erroOpenSSL() {
  // Takes the oldest queued OpenSSL error and clears the rest, so a later call does not report a
  // stale one. It returns an empty string when the queue is empty.
  const unsigned long e = ERR_get_error();
  char buf[256] = "";
  if (e) ERR_error_string_n(e, buf, sizeof buf);
  ERR_clear_error();
  return buf;
}

// Puts the client certificate, the shipped ICP-Brasil roots and the extra CA bundle into the TLS
// context curl made (its store already holds the system's CAs).
CURLcode ajustarContexto(CURL*, void* sslctx, void* user) {
  auto* t = static_cast<Troca*>(user);
  auto* ctx = static_cast<SSL_CTX*>(sslctx);
  // Returning a curl error code from this hook fails the handshake with that code.
  // falhaCertificado lets trocar replace curl's generic text with detalheCertificado.
  if (std::string erro; !TrustServerAuthorities(SSL_CTX_get_cert_store(ctx), t->ssl.CABundle, erro)) {
    t->falhaCertificado = true;
    t->detalheCertificado = "CA bundle " + t->ssl.CABundle + ": " + erro;
    return CURLE_SSL_CACERT_BADFILE;
  }
  // Only when the setting asks for it and the certificate object tests true. Otherwise the
  // connection goes out with no client certificate.
  if (t->ssl.UseCertificateHTTP && t->certificado) {
    bool ok = SSL_CTX_use_certificate(ctx, t->certificado.cert) == 1 &&
              SSL_CTX_use_PrivateKey(ctx, t->certificado.key) == 1 && SSL_CTX_check_private_key(ctx) == 1;
    // The intermediate certificates are added one by one and the loop stops at the first one that
    // is refused.
    for (int i = 0; ok && t->certificado.chain && i < sk_X509_num(t->certificado.chain); ++i)
      ok = SSL_CTX_add1_chain_cert(ctx, sk_X509_value(t->certificado.chain, i)) == 1;
    // A token's key signs with PKCS#1 v1.5, the one RSA mechanism every token has; RSA-PSS, which TLS 1.3
    // demands, needs raw RSA that many cards refuse. The authorities speak TLS 1.2, so a token stays there
    // unless TLS 1.3 was asked for.
    if (ok && t->certificado.noToken) {
      ok = SSL_CTX_set1_client_sigalgs_list(ctx, "RSA+SHA256:RSA+SHA384:RSA+SHA512:RSA+SHA1") == 1;
      if (ok && t->ssl.SSLType != SSLType::LT_TLSv1_3) ok = SSL_CTX_set_max_proto_version(ctx, TLS1_2_VERSION) == 1;
    }
    if (!ok) {
      t->falhaCertificado = true;
      t->detalheCertificado = erroOpenSSL();
      return CURLE_SSL_CERTPROBLEM;
    }
  }
  return CURLE_OK;
}

// Whether a token's key still signs: after a failed handshake it tells a token pulled out from a network fault.
bool tokenResponde(EVP_PKEY* key) {
  try {
    // Signs a fixed text only to test the key; the signature itself is discarded.
    openssl::AssinarRSA("PravexNFe", SSLDgst::dgstSHA256, key);
    return true;
  } catch (const std::exception&) {
    // Leaves no error in the OpenSSL queue for a later erroOpenSSL call to pick up.
    ERR_clear_error();
    return false;
  }
}

long versaoTLS(SSLType tipo) {
  // Nothing older than TLS 1.2 is offered, whatever the setting asks.
  return tipo == SSLType::LT_TLSv1_3 ? CURL_SSLVERSION_TLSv1_3 : CURL_SSLVERSION_TLSv1_2;
}

// Owns the handle and the header list. Both are released on every exit, including a throw thrown
// halfway through adding headers. h is null when curl_easy_init fails, and trocar checks this
// before any use.
struct Easy {
  CURL* h = curl_easy_init();
  curl_slist* cabecalhos = nullptr;
  ~Easy() {
    curl_slist_free_all(cabecalhos);
    if (h) curl_easy_cleanup(h);
  }
};

[[noreturn]] void lancar(const std::string& msg, int codigo, long http = 0, std::string body = {}) {
  throw ETransportFailure(msg, codigo, http, std::move(body));
}

// The message of a transport failure: "Erro Interno" block with the step's text and the body.
std::string mensagemErro(int interno, long http, const std::string& url, const std::string& descricao,
                         const std::string& body) {
  // For a time-out with no HTTP status it gives "Erro Interno: 10060\r\nErro HTTP: 0\r\nURL:
  // …\r\n" followed by the description and the body.
  return "Erro Interno: " + std::to_string(interno) + "\r\nErro HTTP: " + std::to_string(http) + "\r\nURL: " + url +
         "\r\n" + descricao + "\r\n" + body;
}

// A server certificate no trusted authority vouches for: a server that does not send its intermediate
// authorities, or one of a root newer than the shipped ones; the operator must learn which setting brings it.
bool autoridadeDesconhecida(long verificacao) {
  // These are the OpenSSL verification results that mean a missing or unknown issuer. Any other
  // verification failure keeps curl's own text.
  switch (verificacao) {
  case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
  case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
  case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
  case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
  case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT: return true;
  default: return false;
  }
}

std::string explicarAutoridadeDesconhecida(const std::string& url, const std::string& caBundle) {
  return "O certificado do servidor " + url +
         " foi emitido por uma autoridade certificadora desconhecida: nem o repositório de CAs do sistema, nem as "
         "raízes ICP-Brasil do programa, nem o arquivo da configuração [WebService] CABundle (" +
         (caBundle.empty() ? std::string("não definido") : "em uso: " + caBundle) +
         ") a contêm. Indique em CABundle um arquivo PEM com a cadeia do servidor (as autoridades intermediárias "
         "que ele não envia, ou uma raiz mais nova).";
}

} // namespace

bool FalhaAntesDoEnvio(int internalCode) {
  // Codes are read as CURLcode values. kErroTimeOut (10060) is not among them, and neither is 0,
  // the code given to a refused HTTP status. Both therefore return false: the request may have
  // reached the server.
  switch (static_cast<CURLcode>(internalCode)) {
  case CURLE_FAILED_INIT:
  case CURLE_URL_MALFORMAT:
  case CURLE_UNSUPPORTED_PROTOCOL:
  case CURLE_COULDNT_RESOLVE_HOST:
  case CURLE_COULDNT_RESOLVE_PROXY:
  case CURLE_COULDNT_CONNECT:
  case CURLE_SSL_CONNECT_ERROR:
  case CURLE_PEER_FAILED_VERIFICATION:
  case CURLE_SSL_CACERT_BADFILE:
  case CURLE_SSL_CIPHER:
  case CURLE_SSL_ISSUER_ERROR:
  case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
  case CURLE_SSL_CERTPROBLEM: return true;
  default: return false;
  }
}

namespace {

const char* passoDoErro(CURLcode c) {
  // Chooses the step phrase that opens the message. CURLE_WRITE_ERROR, which aoReceber causes when
  // it refuses data, gives "Falha ao Ler Dados da Resposta.".
  switch (c) {
  case CURLE_COULDNT_RESOLVE_HOST:
  case CURLE_COULDNT_RESOLVE_PROXY:
  case CURLE_COULDNT_CONNECT: return "Falha abrindo Conexão HTTP.";
  case CURLE_URL_MALFORMAT:
  case CURLE_UNSUPPORTED_PROTOCOL:
  case CURLE_TOO_MANY_REDIRECTS: return "Falha abrindo Requisição HTTP.";
  case CURLE_SSL_CONNECT_ERROR:
  case CURLE_PEER_FAILED_VERIFICATION:
  case CURLE_SSL_CACERT_BADFILE:
  case CURLE_SSL_CIPHER:
  case CURLE_SSL_ISSUER_ERROR:
  case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return "Falha ajustando parâmetros de segurança na Conexão.";
  case CURLE_SSL_CERTPROBLEM: return "Falha ajustando certificado na Conexão.";
  case CURLE_RECV_ERROR:
  case CURLE_GOT_NOTHING:
  case CURLE_OPERATION_TIMEDOUT: return "Falha ao Receber Resposta.";
  case CURLE_WRITE_ERROR:
  case CURLE_PARTIAL_FILE:
  case CURLE_BAD_CONTENT_ENCODING: return "Falha ao Ler Dados da Resposta.";
  default: return "Falha Enviando a Requisição.";
  }
}

HttpResponse trocar(Troca& t) {
  const HttpRequest& req = t.req;
  Easy e;
  // Registered first so that curl fills it during perform. It must live until the error text is
  // read after the transfer.
  char erro[CURL_ERROR_SIZE] = "";
  if (!e.h) lancar(falha("Falha abrindo Sessão HTTP.", "curl_easy_init"), CURLE_FAILED_INIT);
  auto ok = [&](CURLcode c, const char* passo) {
    if (c != CURLE_OK) lancar(falha(passo, curl_easy_strerror(c)), c);
  };
  ok(curl_easy_setopt(e.h, CURLOPT_ERRORBUFFER, erro), "Falha abrindo Sessão HTTP.");
  // Stops curl from using signals for its time-outs, which the worker-thread path needs.
  ok(curl_easy_setopt(e.h, CURLOPT_NOSIGNAL, 1L), "Falha abrindo Sessão HTTP.");
  ok(curl_easy_setopt(e.h, CURLOPT_USERAGENT, kUserAgent), "Falha abrindo Sessão HTTP.");
  ok(curl_easy_setopt(e.h, CURLOPT_PROTOCOLS_STR, "https,http"), "Falha abrindo Sessão HTTP.");

  if (!t.ssl.ProxyHost.empty()) {
    const std::string proxy = t.ssl.ProxyHost + (t.ssl.ProxyPort.empty() ? "" : ":" + t.ssl.ProxyPort);
    ok(curl_easy_setopt(e.h, CURLOPT_PROXY, proxy.c_str()), "Falha abrindo Sessão HTTP.");
    ok(curl_easy_setopt(e.h, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1"), "Falha abrindo Sessão HTTP.");
    if (!t.ssl.ProxyUser.empty()) {
      ok(curl_easy_setopt(e.h, CURLOPT_PROXYUSERNAME, t.ssl.ProxyUser.c_str()), "Falha ajustando Usuário no Proxy.");
      ok(curl_easy_setopt(e.h, CURLOPT_PROXYPASSWORD, t.ssl.ProxyPass.c_str()), "Falha ajustando Usuário no Proxy.");
    }
  }

  // A negative TimeOut becomes 0, which curl reads as no limit on the transfer and its own default
  // for connecting.
  const long timeout = t.ssl.TimeOut > 0 ? t.ssl.TimeOut : 0;
  ok(curl_easy_setopt(e.h, CURLOPT_CONNECTTIMEOUT_MS, timeout), "Falha ajustando Timeout da Conexão.");
  ok(curl_easy_setopt(e.h, CURLOPT_TIMEOUT_MS, timeout), "Falha ajustando Timeout da Conexão.");

  ok(curl_easy_setopt(e.h, CURLOPT_SSLVERSION, versaoTLS(t.ssl.SSLType)), "Falha ajustando SSL.");
  ok(curl_easy_setopt(e.h, CURLOPT_SSL_VERIFYPEER, 1L), "Falha ajustando SSL.");
  ok(curl_easy_setopt(e.h, CURLOPT_SSL_VERIFYHOST, 2L), "Falha ajustando SSL.");
  // Turns off curl's CA store cache, so every exchange builds a fresh store and a changed CABundle
  // takes effect on the next one.
  ok(curl_easy_setopt(e.h, CURLOPT_CA_CACHE_TIMEOUT, 0L), "Falha ajustando SSL.");
  ok(curl_easy_setopt(e.h, CURLOPT_SSL_CTX_FUNCTION, ajustarContexto), "Falha ajustando certificado na Conexão.");
  ok(curl_easy_setopt(e.h, CURLOPT_SSL_CTX_DATA, &t), "Falha ajustando certificado na Conexão.");

  ok(curl_easy_setopt(e.h, CURLOPT_URL, req.URL.c_str()), "Falha abrindo Requisição HTTP.");
  ok(curl_easy_setopt(e.h, CURLOPT_FOLLOWLOCATION, 1L), "Falha abrindo Requisição HTTP.");
  // Up to 10 redirects, and only to https.
  ok(curl_easy_setopt(e.h, CURLOPT_MAXREDIRS, 10L), "Falha abrindo Requisição HTTP.");
  ok(curl_easy_setopt(e.h, CURLOPT_REDIR_PROTOCOLS_STR, "https"), "Falha abrindo Requisição HTTP.");
  // Keeps the POST and its body after a 301 or 302, where curl would otherwise switch to GET. A
  // 303 still becomes a GET.
  ok(curl_easy_setopt(e.h, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_301 | CURL_REDIR_POST_302)),
     "Falha abrindo Requisição HTTP.");
  if (!req.Body.empty()) {
    // curl does not copy this buffer, so req.Body must stay unchanged until the transfer ends.
    // When the body is empty this step is skipped and the request is sent as a GET.
    ok(curl_easy_setopt(e.h, CURLOPT_POSTFIELDS, req.Body.data()), "Falha abrindo Requisição HTTP.");
    ok(curl_easy_setopt(e.h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.Body.size())),
       "Falha abrindo Requisição HTTP.");
  }

  const std::string mime = req.MimeType.empty() ? kMimePadrao : req.MimeType;
  const bool temCharset = mime.find("charset") != std::string::npos;
  // A MimeType of "text/xml" becomes "Content-Type: text/xml; charset=utf-8". The empty "Expect:"
  // stops curl from sending an Expect: 100-continue header.
  std::vector<std::string> linhas = {"Content-Type: " + mime + (temCharset ? "" : "; charset=utf-8"),
                                     "Accept-Charset: utf-8", "Expect:"};
  if (!req.SoapAction.empty()) linhas.push_back("SOAPAction: \"" + req.SoapAction + "\"");
  if (!req.Authorization.empty()) linhas.push_back("Authorization: " + req.Authorization);
  for (const auto& l : linhas) {
    // On failure curl_slist_append returns null and leaves the old list intact. The old list stays
    // in e.cabecalhos so the destructor frees it.
    curl_slist* nova = curl_slist_append(e.cabecalhos, l.c_str());
    if (!nova) lancar(falha("Falha ajustando o Cabeçalho da Requisição.", "curl_slist_append"), CURLE_OUT_OF_MEMORY);
    e.cabecalhos = nova;
  }
  ok(curl_easy_setopt(e.h, CURLOPT_HTTPHEADER, e.cabecalhos), "Falha ajustando o Cabeçalho da Requisição.");

  ok(curl_easy_setopt(e.h, CURLOPT_WRITEFUNCTION, aoReceber), "Falha abrindo Requisição HTTP.");
  ok(curl_easy_setopt(e.h, CURLOPT_WRITEDATA, &t), "Falha abrindo Requisição HTTP.");
  ok(curl_easy_setopt(e.h, CURLOPT_HEADERFUNCTION, aoReceberCabecalho), "Falha abrindo Requisição HTTP.");
  ok(curl_easy_setopt(e.h, CURLOPT_HEADERDATA, &t), "Falha abrindo Requisição HTTP.");
  ok(curl_easy_setopt(e.h, CURLOPT_XFERINFOFUNCTION, aoProgredir), "Falha abrindo Requisição HTTP.");
  ok(curl_easy_setopt(e.h, CURLOPT_XFERINFODATA, &t), "Falha abrindo Requisição HTTP.");
  ok(curl_easy_setopt(e.h, CURLOPT_NOPROGRESS, 0L), "Falha abrindo Requisição HTTP.");

  const CURLcode rc = curl_easy_perform(e.h);
  // Read even after a failure, so the message carries the status. It is 0 when no response
  // arrived.
  curl_easy_getinfo(e.h, CURLINFO_RESPONSE_CODE, &t.resp.HttpCode);
  if (rc != CURLE_OK) {
    const int interno = rc == CURLE_OPERATION_TIMEDOUT ? kErroTimeOut : static_cast<int>(rc);
    if (rc == CURLE_ABORTED_BY_CALLBACK)
      lancar("Conexão foi abortada", interno, t.resp.HttpCode, t.resp.Body);
    // Each later assignment replaces the detail before it. The order is: curl's text, then the TLS
    // hook's reason, then the unknown-authority explanation, then the size limit. A pulled-out
    // token finally wraps whatever detail is left.
    std::string detalhe = *erro ? erro : curl_easy_strerror(rc);
    if (t.falhaCertificado) detalhe = t.detalheCertificado;
    long verificacao = X509_V_OK;
    if (rc == CURLE_PEER_FAILED_VERIFICATION &&
        curl_easy_getinfo(e.h, CURLINFO_SSL_VERIFYRESULT, &verificacao) == CURLE_OK &&
        autoridadeDesconhecida(verificacao))
      detalhe = explicarAutoridadeDesconhecida(req.URL, t.ssl.CABundle);
    if (t.excedeuTamanho) detalhe = "resposta maior que " + std::to_string(kMaxRespostaBytes) + " bytes";
    if (t.certificado.noToken && rc == CURLE_SSL_CONNECT_ERROR && !tokenResponde(t.certificado.key))
      detalhe = std::string(kTokenInacessivel) + " (" + detalhe + ")";
    // The trust-store failure from ajustarContexto is reported as an SSL setting step instead of a
    // certificate-file step.
    const std::string passo = t.falhaCertificado && rc == CURLE_SSL_CACERT_BADFILE ? "Falha ajustando SSL."
                                                                                   : passoDoErro(rc);
    lancar(mensagemErro(interno, t.resp.HttpCode, req.URL, falha(passo.c_str(), detalhe),
                        t.excedeuTamanho ? std::string() : t.resp.Body),
           interno, t.resp.HttpCode, t.resp.Body);
  }
  // Only 200–202 are accepted. A 500 carrying a SOAP fault is thrown with internal code 0, its
  // status, and the body both in the message and in Body.
  if (req.ValidateReturnCode && (t.resp.HttpCode < 200 || t.resp.HttpCode > 202))
    lancar(mensagemErro(0, t.resp.HttpCode, req.URL, "", t.resp.Body), 0, t.resp.HttpCode, t.resp.Body);
  return std::move(t.resp);
}

// Runs the exchange in a worker and gives up after TimeOut (whole seconds), aborting the worker.
HttpResponse trocarComThread(const DFeSSL& ssl, const ClientCertificate& certificado, const HttpRequest& req) {
  struct Estado {
    std::mutex m;
    std::condition_variable cv;
    bool pronto = false;
    std::optional<HttpResponse> resposta;
    std::string erro;
    int interno = 0;
    std::atomic<bool> abortar{false};
  };
  // The worker holds its own copy of this pointer, so the state lives for as long as either side
  // uses it.
  auto estado = std::make_shared<Estado>();
  std::thread worker([&, estado] {
    Troca t{ssl, certificado, req, &estado->abortar};
    std::optional<HttpResponse> r;
    std::string erro = {};
    int interno = 0;
    try {
      r = trocar(t);
    } catch (const ETransportFailure& ex) {
      erro = ex.what();
      interno = ex.InternalCode;
    } catch (const std::exception& ex) {
      erro = ex.what();
    }
    std::lock_guard g(estado->m);
    estado->resposta = std::move(r);
    estado->erro = std::move(erro);
    estado->interno = interno;
    estado->pronto = true;
    estado->cv.notify_all();
  });
  // TimeOut is in milliseconds and is rounded to whole seconds, with a minimum of 1: 1500 gives 2
  // s and 0 gives 1 s.
  const auto limite = std::chrono::seconds(std::max((ssl.TimeOut + 500) / 1000, 1));
  std::unique_lock lk(estado->m);
  const bool terminou = estado->cv.wait_for(lk, limite, [&] { return estado->pronto; });
  // The flag takes effect the next time curl calls aoProgredir, and join waits for that moment. A
  // result the worker produces after the limit is thrown away.
  if (!terminou) estado->abortar = true;
  lk.unlock();
  worker.join();
  if (!terminou) throw ETransportFailure("Timeout - Não foi possível obter a resposta do servidor", kErroTimeOut, 0, {});
  // The worker finished without a response. Only the message and the internal code are passed on;
  // the HTTP status and the body are dropped.
  if (!estado->resposta)
    throw ETransportFailure("Erro na thread de envio: " + estado->erro, estado->interno, 0, {});
  return std::move(*estado->resposta);
}

} // namespace

HttpResponse HttpTransport::Enviar(const DFeSSL& ssl, const ClientCertificate& certificado, const HttpRequest& req) {
  // Runs curl_global_init once, on the first call. If it fails, every later call fails too.
  static const bool iniciado = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!iniciado) throw ETransportFailure(falha("Falha abrindo Sessão HTTP.", "curl_global_init"), CURLE_FAILED_INIT, 0, {});
  std::lock_guard g(lock_);
  if (ssl.TimeOutPorThread) return trocarComThread(ssl, certificado, req);
  // No abort flag is given here, so only curl's own time-outs can end this exchange.
  Troca t{ssl, certificado, req};
  return trocar(t);
}

} // namespace pravex::webservices
