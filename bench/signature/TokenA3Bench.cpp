// Signing a 50-item NF-e with the key on a PKCS#11 token (SoftHSM2) instead of a PFX. Goal: at most 5 ms
// over the PFX road (AssinarNFe50Itens), i.e. 7 ms.
#include "support/NFeExemplo.h"
#include "support/SoftHsmToken.h"

#include "engine/ssl/DFeSSL.h"

#include <benchmark/benchmark.h>

namespace pravex {
namespace {

void AssinarNFe50ItensNoToken(benchmark::State& state) {
  using teste::SoftHsmToken;
  SoftHsmToken::Compartilhado();
  DFeSSL ssl;
  ssl.SSLCryptLib = SSLCryptLib::cryOpenSSL;
  ssl.SSLXmlSignLib = SSLXmlSignLib::xsLibXml2;
  ssl.setModuloPKCS11(SoftHsmToken::Modulo());
  ssl.setURIPKCS11(SoftHsmToken::Uri());
  ssl.setSenha(SoftHsmToken::Pin());
  ssl.CarregarCertificado();
  const std::string xml = teste::NFeExemplo(50);
  for (auto _ : state) benchmark::DoNotOptimize(ssl.Assinar(xml, "NFe", "infNFe"));
  state.SetLabel(std::to_string(xml.size()) + " bytes");
}
BENCHMARK(AssinarNFe50ItensNoToken)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
} // namespace pravex
