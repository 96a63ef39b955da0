// One cancellation event through the event client without the network: batch built, the event
// signed on its own, the batch and its detail validated against the official schemas, and the
// authority's answer (given by the OnTransmit seam) read. Goal: 2 ms.
#include "support/SignatureFixtures.h"

#include "engine/key/ChaveAcesso.h"
#include "engine/webservices/NFeEnvEvento.h"

#include <benchmark/benchmark.h>

namespace pravex {
namespace {

// The DFeSSL is static, so the object the context refers to outlives each call of this function.
void EventoCancelamento(benchmark::State& state) {
  static DFeSSL ssl;
  webservices::WebServiceContext contexto(ssl);
  teste::ConfigurarPfx(contexto.SSL, "empresa.pfx");
  contexto.SSL.CarregarCertificado();
  contexto.Settings.PathSchemas = PRAVEX_SCHEMAS_DIR;
  contexto.Settings.SalvarGeral = false;
  // The same key goes into the canned answer and into the event, so the event read from the answer
  // matches the one sent.
  const std::string chave = GerarChaveAcesso(35, "12345678000195", 1, 55, 12345678, 1, 1234, DateTime::date(2024, 5, 10));
  // The canned authority answer has batch cStat 128 and event cStat 135 with a protocol number.
  const std::string resposta =
      "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body><nfeResultMsg "
      "xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4\"><retEnvEvento versao=\"1.00\" "
      "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><idLote>1</idLote><tpAmb>2</tpAmb><verAplic>SP</verAplic>"
      "<cOrgao>35</cOrgao><cStat>128</cStat><xMotivo>Lote de Evento Processado</xMotivo><retEvento versao=\"1.00\">"
      "<infEvento Id=\"ID135240000000002\"><tpAmb>2</tpAmb><verAplic>SP</verAplic><cOrgao>35</cOrgao><cStat>135"
      "</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo><chNFe>" + chave + "</chNFe><tpEvento>110111"
      "</tpEvento><xEvento>Cancelamento</xEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>2024-05-10T10:00:00-03:00"
      "</dhRegEvento><nProt>135240000000002</nProt></infEvento></retEvento></retEnvEvento></nfeResultMsg>"
      "</soap12:Body></soap12:Envelope>";
  // Replaces the network. Every transmission, whatever its arguments, gets this text with HTTP 200
  // and internal code 0.
  contexto.Hooks.OnTransmit = [&](const std::string&, const std::string&, const std::string&, const std::string&,
                                  std::string& r, int& http, int& erro) {
    r = resposta;
    http = 200;
    erro = 0;
  };
  EventoNFe eventos;
  eventos.idLote = 1;
  ItemEvento& item = eventos.Evento.emplace_back();
  // This is a positional aggregate, so its values must keep the order of the event fields'
  // declaration.
  item.InfEvento = {{}, 35, taHomologacao, "12345678000195", chave, {2024, 5, 10, 9, 0, 0}, teCancelamento, 1, "1.00",
                    {"", "", "", "", "135240000000001", "Erro de digitacao da NF-e."}};
  // The client is built once; each iteration reruns the full cycle on the same events object.
  webservices::NFeEnvEvento cliente(contexto, &eventos, nullptr);
  // The run fails if Executar reports failure or if the event's stored return does not carry the
  // 135 from the canned answer.
  for (auto _ : state)
    if (!cliente.Executar() || eventos.Evento[0].RetInfEvento.cStat != 135) state.SkipWithError("evento não registrado");
}
// Five repetitions; only their aggregates are reported.
BENCHMARK(EventoCancelamento)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
} // namespace pravex
