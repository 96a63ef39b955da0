#pragma once
// HTTPS on 127.0.0.1 that only talks to clients with a certificate of the given CA; a small
// HTTP/1.1 server: one request per connection, one thread per connection.
#include "Despachante.h"

#include <openssl/ssl.h>

#include <string>

namespace pravex::sim {

class ServidorTls {
public:
  ServidorTls(const std::string& certificado, const std::string& chave, const std::string& caClientes,
              const Despachante& despachante);
  ~ServidorTls();
  ServidorTls(const ServidorTls&) = delete;
  ServidorTls& operator=(const ServidorTls&) = delete;

  // Binds 127.0.0.1:porta (0 = any free port) and gives the port bound.
  int Escutar(int porta);
  // Accepts connections until the process ends.
  [[noreturn]] void Servir();

private:
  void Atender(int socket) const;

  SSL_CTX* ctx_ = nullptr;
  int socket_ = -1;
  const Despachante& despachante_;
};

} // namespace pravex::sim
