/*
 * Serves HTTPS on the loopback address only, and completes the handshake only with clients that
 * present a certificate from the given CA. Each connection carries one HTTP request, with caps on
 * header and body size. The path, the body and the CNPJ read from the client certificate go to the
 * Despachante, and its answer is written back with Connection: close. The constructor prepares the
 * shared TLS context, and Escutar must run before Servir. Servir hands each accepted socket to a
 * detached thread running Atender, which only reads the context and the dispatcher.
 */
#include "ServidorTls.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>

#include "engine/ssl/DFeOpenSSL.h"
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace pravex::sim {
namespace {

// A header with no blank line within 64 KiB, or a declared Content-Length above 8 MiB, ends
// reading and is answered 413.
constexpr std::size_t kMaxCabecalho = 64 * 1024;
constexpr std::size_t kMaxCorpo = 8 * 1024 * 1024;

std::runtime_error erroSsl(const std::string& o_que) {
  char buf[256] = "";
  ERR_error_string_n(ERR_get_error(), buf, sizeof buf);
  return std::runtime_error(o_que + ": " + buf);
}

// Any other status keeps its number in the status line but gets the text "Internal Server Error".
std::string razao(int status) {
  switch (status) {
  case 200: return "OK";
  case 400: return "Bad Request";
  case 413: return "Payload Too Large";
  default: return "Internal Server Error";
  }
}

// Content-Length of the header block, or -1.
long tamanhoCorpo(const std::string& cabecalho) {
  // The search runs on a lowercased copy and needs the preceding CRLF, so the header name matches
  // in any case but never on the request line. The 17 skipped is the length of
  // "\r\ncontent-length:", and stol skips the spaces and stops at the next non-digit:
  // "\r\nContent-Length: 512\r\n" gives 512.
  std::string minusculo = cabecalho;
  for (char& c : minusculo) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto p = minusculo.find("\r\ncontent-length:");
  if (p == std::string::npos) return -1;
  try {
    return std::stol(minusculo.substr(p + 17));
  } catch (const std::exception&) {
    return -1;
  }
}

// The CNPJ (or CPF) of the client certificate, as the authority reads it; empty when it carries none.
std::string CnpjCliente(SSL* ssl) {
  // SSL_get1_peer_certificate returns a counted reference, released by the X509Ptr.
  openssl::X509Ptr certificado(SSL_get1_peer_certificate(ssl));
  if (!certificado) return {};
  try {
    // Any failure to read the certificate yields an empty string, which the services' CNPJ-base
    // check then refuses.
    return openssl::LerDadosCertificado(certificado.get(), TipoCertificado::tpcA1).CNPJ;
  } catch (const std::exception&) {
    return {};
  }
}

} // namespace

ServidorTls::ServidorTls(const std::string& certificado, const std::string& chave, const std::string& caClientes,
                         const Despachante& despachante)
    : despachante_(despachante) {
  ctx_ = SSL_CTX_new(TLS_server_method());
  if (!ctx_) throw erroSsl("SSL_CTX_new");
  SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
  if (SSL_CTX_use_certificate_chain_file(ctx_, certificado.c_str()) != 1) throw erroSsl("certificado " + certificado);
  if (SSL_CTX_use_PrivateKey_file(ctx_, chave.c_str(), SSL_FILETYPE_PEM) != 1) throw erroSsl("chave " + chave);
  if (SSL_CTX_load_verify_locations(ctx_, caClientes.c_str(), nullptr) != 1) throw erroSsl("CA " + caClientes);
  // Together with the flags below, the handshake fails for a client with no certificate or one not
  // issued under caClientes, and such a connection gets no HTTP answer.
  SSL_CTX_set_client_CA_list(ctx_, SSL_load_client_CA_file(caClientes.c_str()));
  SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
}

ServidorTls::~ServidorTls() {
  if (socket_ >= 0) close(socket_);
  SSL_CTX_free(ctx_);
}

int ServidorTls::Escutar(int porta) {
  socket_ = socket(AF_INET, SOCK_STREAM, 0);
  if (socket_ < 0) throw std::runtime_error("socket");
  const int sim = 1;
  setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
  sockaddr_in end{};
  end.sin_family = AF_INET;
  end.sin_port = htons(static_cast<uint16_t>(porta));
  end.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(socket_, reinterpret_cast<sockaddr*>(&end), sizeof end) != 0 || listen(socket_, 16) != 0)
    throw std::runtime_error("não foi possível escutar na porta " + std::to_string(porta));
  socklen_t tam = sizeof end;
  // Reads back the port actually bound, which is how porta 0 reports the free port it got.
  getsockname(socket_, reinterpret_cast<sockaddr*>(&end), &tam);
  return ntohs(end.sin_port);
}

void ServidorTls::Servir() {
  for (;;) {
    const int cliente = accept(socket_, nullptr, nullptr);
    if (cliente < 0) continue;
    // The detached thread keeps `this`, so the server and the dispatcher must outlive every
    // connection, and Servir never returns.
    std::thread([this, cliente] { Atender(cliente); }).detach();
  }
}

void ServidorTls::Atender(int cliente) const {
  // A client that stalls for 30 s makes SSL_read fail, which ends the read loop.
  timeval limite{30, 0};
  setsockopt(cliente, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite);
  SSL* ssl = SSL_new(ctx_);
  SSL_set_fd(ssl, cliente);
  if (SSL_accept(ssl) == 1) {
    std::string pedido;
    char buf[16384];
    long corpo = -1;
    std::size_t fimCabecalho = std::string::npos;
    bool grande = false;
    for (;;) {
      const int n = SSL_read(ssl, buf, sizeof buf);
      if (n <= 0) break;
      pedido.append(buf, static_cast<std::size_t>(n));
      if (fimCabecalho == std::string::npos) {
        fimCabecalho = pedido.find("\r\n\r\n");
        if (fimCabecalho == std::string::npos && pedido.size() > kMaxCabecalho) { grande = true; break; }
        if (fimCabecalho != std::string::npos) corpo = tamanhoCorpo(pedido.substr(0, fimCabecalho + 2));
      }
      if (corpo > static_cast<long>(kMaxCorpo)) { grande = true; break; }
      // Reading stops once the header, the blank line and Content-Length bytes have arrived. A
      // missing or unreadable Content-Length counts as a body of 0.
      if (fimCabecalho != std::string::npos && pedido.size() >= fimCabecalho + 4 + static_cast<std::size_t>(std::max(corpo, 0L)))
        break;
    }
    // A connection that closes or times out before the blank line gets no answer at all. An
    // oversized one gets 413 without being dispatched.
    if (fimCabecalho != std::string::npos || grande) {
      RespostaHttp r{413, SoapFault("soap:Sender", "Requisição grande demais")};
      if (!grande) {
        const std::string linha = pedido.substr(0, pedido.find("\r\n"));
        const auto a = linha.find(' '), b = linha.rfind(' ');
        // The path is the text between the first and the last space of the request line: "POST
        // /ws/NFe HTTP/1.1" gives "/ws/NFe", and a line with fewer than two spaces gives "/".
        const std::string caminho = a == std::string::npos || b <= a ? "/" : linha.substr(a + 1, b - a - 1);
        r = despachante_.Atender(caminho, pedido.substr(fimCabecalho + 4, static_cast<std::size_t>(std::max(corpo, 0L))),
                                 CnpjCliente(ssl));
      }
      // A delay asked for by the handler is spent before anything is written, and also before a
      // silent close.
      if (r.atrasoMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(r.atrasoMs));
      if (r.status == 0) { // no answer: the connection just ends
        ERR_clear_error();
        SSL_free(ssl);
        close(cliente);
        return;
      }
      const std::string resposta = "HTTP/1.1 " + std::to_string(r.status) + " " + razao(r.status) +
                                   "\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " +
                                   std::to_string(r.corpo.size()) + "\r\nConnection: close\r\n\r\n" + r.corpo;
      SSL_write(ssl, resposta.data(), static_cast<int>(resposta.size()));
      SSL_shutdown(ssl);
    }
  }
  // Clears this thread's OpenSSL error queue so that it does not leak into the next connection.
  ERR_clear_error();
  SSL_free(ssl);
  close(cliente);
}

} // namespace pravex::sim
