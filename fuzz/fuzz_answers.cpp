// Untrusted answers of the tax authority: whatever arrives for a service, its reader either fills
// the answer's fields or raises the engine's exception — no crash, no hang, no unbounded memory.
// The first byte chooses the reader; the rest is the answer. The services whose request needs no
// signature run their whole cycle through the transport seam (envelope, extraction, reading).
#include "engine/core/EDFeException.h"
#include "engine/events/InutNFe.h"
#include "engine/ssl/DFeSSL.h"
#include "engine/webservices/NFeEnvEvento.h"
#include "engine/webservices/RespostaXml.h"
#include "engine/webservices/RetornoAutorizacao.h"
#include "engine/webservices/WebServices.h"
#include "engine/xml/SafeXml.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace pravex;
using namespace pravex::webservices;

struct Services {
  DFeSSL ssl;
  WebServiceContext ctx{ssl};
  WebServices ws{ctx};
  std::string answer;

  Services() {
    ctx.Settings.SalvarGeral = false;
    ctx.Aguardar = [](int) {};
    ctx.Hooks.OnTransmit = [this](const std::string&, const std::string&, const std::string&, const std::string&,
                                  std::string& resposta, int& http, int& interno) {
      resposta = answer;
      http = 200;
      interno = 0;
    };
  }
};

void Read(std::uint8_t which, const std::string& text) {
  static Services s;
  s.answer = text;
  switch (which % 8) {
    case 0: LerRetEnviNFe(text); break;
    case 1: LerRetConsReciNFe(text); break;
    case 2: LerRetConsSitNFe(text); break;
    case 3: LerRetEnvEvento(text); break;
    case 4: {
      xml::DocPtr doc = xml::parseUntrusted(text);
      LerRetInutNFe(RaizResposta(doc.get(), "retInutNFe"));
      break;
    }
    case 5: s.ws.StatusServico.Executar(); break;
    case 6:
      s.ws.ConsultaCadastro.UF = "SP";
      s.ws.ConsultaCadastro.setCNPJ("12345678000195");
      s.ws.ConsultaCadastro.Executar();
      break;
    case 7:
      s.ws.Retorno.Recibo = "351000000000001";
      s.ws.Retorno.Executar();
      break;
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  try {
    Read(data[0], std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  } catch (const EDFeException&) {
  }
  return 0;
}
