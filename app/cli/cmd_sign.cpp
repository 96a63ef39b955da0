// assinar: signs NFe files (bare or inside an nfeProc), events or voiding requests with a PFX, a stored
// certificate or one on a token.
#include "CertificadoCli.h"
#include "NameValue.h"

#include "engine/xml/SafeXml.h"

#include <filesystem>
#include <fstream>

namespace pravex::cli {
namespace {

struct Documento { const char* elemento; const char* assinado; };
constexpr Documento kDocumentos[] = {{"NFe", "infNFe"}, {"evento", "infEvento"}, {"inutNFe", "infInut"}};

// The signed text of one input.
std::string Signed(DFeSSL& ssl, const std::string& entrada) {
  const std::string xml = LerEntrada(entrada);
  auto doc = xml::parseUntrusted(xml);
  xmlNode* raiz = xmlDocGetRootElement(doc.get());
  for (const Documento& d : kDocumentos) {
    xmlNode* elemento = xml::findFirst(raiz, d.elemento);
    if (!elemento) continue;
    // The issuer check of a document: the certificate must belong to the issuing company.
    if (std::string_view(d.elemento) == "NFe")
      ssl.ValidarCNPJCertificado(xml::content(xml::child(xml::findFirst(elemento, "emit"), "CNPJ")));
    return ssl.Assinar(xml, d.elemento, d.assinado);
  }
  throw std::invalid_argument("nenhum NFe, evento ou inutNFe em " + entrada);
}

void Write(const std::string& arquivo, const std::string& texto) {
  std::ofstream out(arquivo, std::ios::binary | std::ios::trunc);
  if (!(out << texto)) throw std::invalid_argument("não foi possível gravar " + arquivo);
  PrintValue("arquivo", arquivo);
}

int Sign(Args args) {
  DFeSSL ssl;
  const bool token = ConfigurarCertificado(ssl, args);
  const std::string pfx = takeOption(args, "--pfx");
  const std::string serie = takeOption(args, "--serie");
  const std::string saida = takeOption(args, "-o");
  ExigirUmaOrigem(pfx, serie, token);
  checkArguments(args, 1, args.size());
  if (args.size() > 1 && !std::filesystem::is_directory(saida))
    throw UsageError("para assinar vários arquivos, informe com -o uma pasta existente");
  if (!pfx.empty()) ssl.setArquivoPFX(pfx);
  if (!serie.empty()) ssl.setNumeroSerie(serie);
  if (args.size() == 1 && !std::filesystem::is_directory(saida)) {
    const std::string assinado = Signed(ssl, args[0]);
    if (saida.empty()) std::cout << assinado;
    else Write(saida, assinado);
    return kExitSuccess;
  }
  // Into the folder, under the inputs' own names; the certificate is read once for them all.
  for (const std::string& entrada : args)
    Write((std::filesystem::path(saida) / std::filesystem::path(entrada).filename()).string(), Signed(ssl, entrada));
  return kExitSuccess;
}

// Without -o the signed document itself is the output; with several inputs -o names a folder.
const Register reg("assinar",
                   "assinar (--pfx ARQUIVO [--senha-env VAR] | --serie NUMERO [--modulo BIBLIOTECA --pin-env VAR] | "
                   "--token URI --modulo BIBLIOTECA --pin-env VAR) ENTRADA... [-o SAIDA|PASTA]   (assina NF-e, evento "
                   "ou inutilização)",
                   [](const Args& a) { return Sign(a); }, {"sign"});

} // namespace
} // namespace pravex::cli
