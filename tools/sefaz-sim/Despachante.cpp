/*
 * Turns one SOAP request into the simulator's HTTP answer. Atender parses the body and checks the
 * SOAP 1.2 Envelope and Body. It takes the first NF-e namespace element as the message and picks
 * the registered Servico whose root element and authority match it and the path. It hands that
 * Servico a Pedido and wraps the handler's text in nfeResultMsg and a new envelope. The scenarios
 * then shape the answer: a delay, a simulated 500, a closed connection for a state that is "fora",
 * or a body cut in half. respostasPerdidas_ is the only value Atender changes from one call to the
 * next.
 */
#include "Despachante.h"

#include "engine/schema/ListaSchemas.h"
#include "engine/schema/ValidadorSchema.h"
#include "engine/webservices/UFs.h"
#include "engine/xml/TextoXml.h"
#include "engine/xml/SafeXml.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace pravex::sim {
namespace {

const char* const kSoap12 = "http://www.w3.org/2003/05/soap-envelope";
const char* const kNFe = "http://www.portalfiscal.inf.br/nfe";
const std::string kWsdl = "http://www.portalfiscal.inf.br/nfe/wsdl/";

// Compares the local name and the namespace href. An element without a namespace never matches.
bool ehElemento(const xmlNode* n, const char* nome, const char* ns) {
  return n && n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(n->name), nome) == 0 &&
         n->ns && std::strcmp(reinterpret_cast<const char*>(n->ns->href), ns) == 0;
}

// Skips text, comment and other non-element siblings, so whitespace between SOAP elements does not
// matter.
xmlNode* primeiroElemento(xmlNode* n) {
  for (; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE) return n;
  return nullptr;
}

// The first element of the NF-e namespace under `n`, depth first.
xmlNode* mensagemNFe(xmlNode* n) {
  for (; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    // An element in the NF-e namespace is returned without looking inside it. The wrapper's
    // namespace only starts with kNFe, so strcmp fails on it and the search descends to the
    // message under it.
    if (n->ns && std::strcmp(reinterpret_cast<const char*>(n->ns->href), kNFe) == 0) return n;
    if (xmlNode* m = mensagemNFe(n->children)) return m;
  }
  return nullptr;
}

// The fault goes out with delay 0 unless the caller passes it through comAtraso.
RespostaHttp falha(int status, const std::string& codigo, const std::string& texto) {
  return {status, SoapFault(codigo, texto)};
}

// The text of the first element `nome` under `n`, depth first.
std::string primeiroTexto(const xmlNode* n, const char* nome) {
  for (; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    // A matching element is returned even when its text is empty. Only an empty result from a
    // subtree lets the search go on to later siblings.
    if (std::strcmp(reinterpret_cast<const char*>(n->name), nome) == 0) return xml::content(n);
    if (std::string t = primeiroTexto(n->children, nome); !t.empty()) return t;
  }
  return {};
}

// The state a request concerns: its cUF, else the state of the key it names.
int ufDoPedido(const xmlNode* mensagem) {
  // For example, cUF "35" gives 35. Without cUF, a key starting "35…" gives 35 from its first two
  // digits. Without either, cOrgao is used, and atoi turns missing text into 0.
  if (const std::string cUF = primeiroTexto(mensagem, "cUF"); !cUF.empty()) return std::atoi(cUF.c_str());
  const std::string chave = primeiroTexto(mensagem, "chNFe");
  if (chave.size() >= 2) return std::atoi(chave.substr(0, 2).c_str());
  return std::atoi(primeiroTexto(mensagem, "cOrgao").c_str());
}

} // namespace

// Each candidate is a prefix test (rfind at position 0). "/SVC-RS/ws/x" gives "SVC-RS", and
// "/ws/NFeAutorizacao4" gives "".
std::string LugarDoCaminho(const std::string& caminho) {
  for (const char* lugar : {"SVC-AN", "SVC-RS", "AN"})
    if (caminho.rfind("/" + std::string(lugar) + "/", 0) == 0) return lugar;
  return {};
}

std::string AgoraBrasilia(long segundos) {
  // Moves the epoch back three hours and formats it as UTC, which yields the wall clock at UTC-3
  // under a fixed "-03:00" suffix. A value of -60 for segundos gives the time one minute ago.
  const std::time_t t = std::time(nullptr) - 3 * 3600 + segundos;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S-03:00", &tm);
  return buf;
}

std::string AgoraNaUF(int cUF) {
  // The state code becomes its abbreviation, and the local now is taken into that state's zone.
  // The ISO date-time is followed by that zone's offset text.
  const DateTime agora = NoFusoDaUF(webservices::CUFtoUF(cUF), DateTime::nowLocal());
  return agora.isoDateTime() + agora.offsetText();
}

std::string SoapFault(const std::string& codigo, const std::string& texto) {
  // codigo and texto are inserted as given.
  return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"") + kSoap12 +
         "\"><soap:Body><soap:Fault><soap:Code><soap:Value>" + codigo +
         "</soap:Value></soap:Code><soap:Reason><soap:Text xml:lang=\"pt-BR\">" + texto +
         "</soap:Text></soap:Reason></soap:Fault></soap:Body></soap:Envelope>";
}

Despachante::Despachante(std::string pastaSchemas, Cenarios cenarios)
    : pastaSchemas_(std::move(pastaSchemas)), cenarios_(std::move(cenarios)) {}

RespostaHttp Despachante::Atender(const std::string& caminho, const std::string& corpo,
                                  const std::string& cnpjCliente) const {
  // The "delay" scenario's number, in milliseconds, with 10000 as the default passed to Inteiro.
  // comAtraso attaches it to every answer below, faults included.
  const int atraso = cenarios_.Tem("delay") ? cenarios_.Inteiro("delay", 10000) : 0;
  auto comAtraso = [&](RespostaHttp r) {
    r.atrasoMs = atraso;
    return r;
  };
  // Checked before parsing, so any body, even empty, gets the simulated 500.
  if (cenarios_.Tem("http500"))
    return comAtraso(falha(500, "soap:Receiver", "Server was unable to process request. Erro interno simulado"));

  std::string erro;
  xml::DocPtr doc = xml::tryParseUntrusted(corpo, erro);
  // A parse failure is the only case answered with 400, and it carries the parser's message.
  if (!doc) return comAtraso(falha(400, "soap:Sender", "XML mal formado: " + erro));
  xmlNode* env = xmlDocGetRootElement(doc.get());
  if (!ehElemento(env, "Envelope", kSoap12))
    return comAtraso(falha(500, "soap:VersionMismatch", "Envelope SOAP 1.2 esperado"));
  xmlNode* body = primeiroElemento(env->children);
  // An optional Header is skipped, and the Body must be the next element after it.
  if (ehElemento(body, "Header", kSoap12)) body = primeiroElemento(body->next);
  if (!ehElemento(body, "Body", kSoap12)) return comAtraso(falha(500, "soap:Sender", "Body SOAP ausente"));
  // This is null when the Body holds no NF-e namespace element. No service can then match, and the
  // request ends in the "Mensagem desconhecida" fault.
  xmlNode* mensagem = mensagemNFe(body->children);
  const std::string lugar = LugarDoCaminho(caminho);
  const Servico* servico = nullptr;
  // The loop does not stop at a match, so when two services share root and authority, the one
  // registered last answers.
  for (const auto& s : servicos_)
    if (mensagem && s.lugar == lugar && s.raiz == reinterpret_cast<const char*>(mensagem->name)) servico = &s;
  if (!servico) return comAtraso(falha(500, "soap:Sender", "Mensagem desconhecida em " + caminho));
  // A state that is down ("fora=UF") answers its status (109) and nothing else.
  if (lugar.empty() && servico->raiz != "consStatServ" && cenarios_.Tem("fora") &&
      ufDoPedido(mensagem) == webservices::UFtoCUF(cenarios_.Texto("fora")))
    return {0, {}, atraso};
  // dados is the Body's first element, the wrapper. Its namespace must be kWsdl plus the service's
  // name, such as ".../nfe/wsdl/NFeStatusServico4".
  xmlNode* dados = primeiroElemento(body->children);
  if (!dados || !dados->ns || kWsdl + servico->nameSpace != reinterpret_cast<const char*>(dados->ns->href))
    return comAtraso(falha(500, "soap:Sender", "Namespace do serviço inválido para " + servico->raiz));

  // The Pedido points into doc, corpo and cenarios_, so it is only valid while this call runs.
  Pedido pedido{mensagem, {}, cenarios_, corpo, cnpjCliente, lugar};
  schema::ListaSchemas lista;
  // The schema file is chosen from the folder, the service's schema base name and the message's
  // versao attribute.
  const std::string arquivo =
      lista.Localizar(pastaSchemas_, servico->schema, schema::LerVersao(xml::attribute(mensagem, "versao")));
  // A failed validation without a message still gets text, because handlers read an empty
  // erroSchema as valid.
  if (!schema::ValidarElemento(mensagem, arquivo, pedido.erroSchema) && pedido.erroSchema.empty())
    pedido.erroSchema = "Falha no schema XML";

  std::string resultado = "<nfeResultMsg xmlns=\"" + kWsdl + servico->nameSpace + "\">" + servico->responder(pedido) +
                          "</nfeResultMsg>";
  // The replacement happens after the handler ran, so whatever the handler recorded in its state
  // stays.
  if (cenarios_.Tem("no-result")) resultado = "<outroElemento xmlns=\"" + kWsdl + servico->nameSpace + "\"/>";
  std::string resposta = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"") +
                         kSoap12 + "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" " +
                         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>" + resultado +
                         "</soap:Body></soap:Envelope>";
  // An answer of 800 characters becomes 400, so the client receives XML cut in the middle.
  if (cenarios_.Tem("malformed")) resposta.resize(resposta.size() / 2);
  // The batch is processed (and remembered) like any other; its answer, and the next ones up to the
  // scenario's count, never arrive whole.
  if (cenarios_.Tem("lost-answer") && (servico->raiz == "enviNFe" || respostasPerdidas_ > 0) &&
      respostasPerdidas_ < cenarios_.Inteiro("lost-answer", 1)) {
    // The count starts only on an enviNFe. Once it is above zero, answers to any service are cut
    // until it reaches the scenario's number. With lost-answer=2, the batch's answer and the next
    // request's answer are cut, and later answers are whole. The counter is never reset.
    ++respostasPerdidas_;
    resposta.resize(resposta.size() / 2);
  }
  // Every answer to one kind of message (envEvento, inutNFe, …) is lost after it was processed.
  if (cenarios_.Texto("lost-answer-to") == servico->raiz) resposta.resize(resposta.size() / 2);
  // Truncated answers still go out with status 200.
  return comAtraso({200, resposta});
}

} // namespace pravex::sim
