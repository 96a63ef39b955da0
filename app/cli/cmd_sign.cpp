// assinar: signs an NFe (bare or inside an nfeProc), an event or a voiding request with a PFX.
#include "CertificadoCli.h"
#include "NameValue.h"

#include "engine/xml/SafeXml.h"

#include <fstream>

namespace pravex::cli {
namespace {

struct Documento { const char* elemento; const char* assinado; };
constexpr Documento kDocumentos[] = {{"NFe", "infNFe"}, {"evento", "infEvento"}, {"inutNFe", "infInut"}};

int Sign(Args args) {
  DFeSSL ssl;
  ConfigurarCertificado(ssl, args);
  const std::string pfx = takeOption(args, "--pfx");
  const std::string saida = takeOption(args, "-o");
  if (pfx.empty()) throw UsageError("informe --pfx ARQUIVO");
  checkArguments(args, 1);
  ssl.setArquivoPFX(pfx);
  const std::string xml = LerEntrada(args[0]);

  auto doc = xml::parseUntrusted(xml);
  xmlNode* raiz = xmlDocGetRootElement(doc.get());
  for (const Documento& d : kDocumentos) {
    xmlNode* elemento = xml::findFirst(raiz, d.elemento);
    if (!elemento) continue;
    // The issuer check of a document: the certificate must belong to the issuing company.
    if (std::string_view(d.elemento) == "NFe")
      ssl.ValidarCNPJCertificado(xml::content(xml::child(xml::findFirst(elemento, "emit"), "CNPJ")));
    const std::string assinado = ssl.Assinar(xml, d.elemento, d.assinado);
    if (saida.empty()) {
      std::cout << assinado;
    } else {
      std::ofstream out(saida, std::ios::binary | std::ios::trunc);
      if (!(out << assinado)) throw std::invalid_argument("não foi possível gravar " + saida);
      PrintValue("arquivo", saida);
    }
    return 0;
  }
  throw std::invalid_argument("nenhum NFe, evento ou inutNFe em " + args[0]);
}

// Without -o the signed document itself is the output.
const Register reg("assinar",
                   "assinar --pfx ARQUIVO [--senha-env VAR] ENTRADA [-o SAIDA]   (assina NF-e, evento ou inutilização)",
                   [](const Args& a) { return Sign(a); }, {"sign"});

} // namespace
} // namespace pravex::cli
