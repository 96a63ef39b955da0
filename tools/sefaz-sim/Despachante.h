#pragma once
// Routes a SOAP request to the service whose message it carries, checks the envelope and the
// message against its official schema, and wraps the service's answer in a SOAP 1.2 envelope.
// One handler per service, registered in one table.
#include "Cenarios.h"

#include <libxml/tree.h>

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pravex::sim {

struct RespostaHttp {
  int status = 200; // 0: the connection is closed without an answer (an authority that is down)
  std::string corpo;
  int atrasoMs = 0;
};

// What a handler gets: the message element, the schema failure (empty when valid), the scenarios,
// the request body as received and the CNPJ of the client certificate.
struct Pedido {
  xmlNode* mensagem = nullptr;
  std::string erroSchema;
  const Cenarios& cenarios;
  std::string_view corpo;
  std::string cnpjCliente;
  // The authority the request reached: "" a state's, "SVC-AN", "SVC-RS" or "AN" (by the path's
  // first segment, as the generated table writes their addresses).
  std::string lugar;
};

struct Servico {
  std::string raiz;       // root element of the message ("consStatServ")
  std::string schema;     // schema base name ("consStatServ")
  std::string nameSpace;  // service namespace of the answer ("NFeStatusServico4")
  std::function<std::string(const Pedido&)> responder;  // the answer document, without declaration
  std::string lugar;                                    // the authority that answers it ("" the states')
};

// The authority of a request path: "SVC-AN", "SVC-RS", "AN", or "" for the states' own.
std::string LugarDoCaminho(const std::string& caminho);

class Despachante {
public:
  Despachante(std::string pastaSchemas, Cenarios cenarios);
  void Registrar(Servico s) { servicos_.push_back(std::move(s)); }
  RespostaHttp Atender(const std::string& caminho, const std::string& corpo, const std::string& cnpjCliente = "") const;

private:
  std::string pastaSchemas_;
  Cenarios cenarios_;
  std::vector<Servico> servicos_;
  // Batches processed whose answer was lost on the way ("lost-answer").
  mutable std::atomic<int> respostasPerdidas_{0};
};

// The current date-time with the offset of Brasília ("2024-05-01T10:00:00-03:00"), shifted by `segundos`.
std::string AgoraBrasilia(long segundos = 0);
// The current date-time with the offset of the state (IBGE code).
std::string AgoraNaUF(int cUF);
std::string SoapFault(const std::string& codigo, const std::string& texto);

} // namespace pravex::sim
