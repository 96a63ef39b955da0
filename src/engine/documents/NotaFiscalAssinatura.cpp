// Signing and signature check of the documents, on the engine's certificate object.
#include "engine/NFeEngine.h"
#include "engine/core/EDFeException.h"
#include "engine/documents/NotaFiscal.h"
#include "engine/documents/NotasFiscais.h"
#include "engine/xml/SafeXml.h"
#include "engine/xml/TextoXml.h"

namespace pravex {
namespace {

// The signature of a note signed in the engine's place (DFeSSL::AntesDeAssinar), read back into the
// document's `signature` group; the engine's own signer gives these values as it signs.
void LerAssinatura(const std::string& xmlAssinado, Signature& signature) {
  auto doc = xml::parseUntrusted(xmlAssinado);
  xmlNode* nfe = xml::findFirst(xmlDocGetRootElement(doc.get()), "NFe");
  xmlNode* sig = xml::child(nfe, "Signature");
  xmlNode* reference = xml::child(xml::child(sig, "SignedInfo"), "Reference");
  signature.URI = xml::attribute(reference, "URI");
  signature.DigestValue = xml::content(xml::child(reference, "DigestValue"));
  signature.SignatureValue = xml::content(xml::child(sig, "SignatureValue"));
  signature.X509Certificate = xml::content(xml::findFirst(sig ? sig->children : nullptr, "X509Certificate"));
}

} // namespace

// The QR code takes the digest of the signature (and, off-line in version 3, a signature of its
// own), so it is added after signing; infNFeSupl lies outside the signed infNFe.
void NotaFiscal::IncluirQRCode() {
  if (NFe.ide.mod != 65) return;
  NFe.infNFeSupl.qrCode = engine_.GetURLQRCode(NFe, TextoDoElemento(XMLOriginal_, "dhEmi"));
  NFe.infNFeSupl.urlChave =
      NFe.infNFeSupl.qrCode.empty() ? std::string() : engine_.GetURLConsultaNFCe(NFe.ide.cUF, NFe.ide.tpAmb);
  GerarXML();
}

void NotaFiscal::Assinar() {
  DFeSSL& ssl = engine_.SSL;
  const auto& conf = engine_.Configuracoes();
  try {
    if (!ssl.AntesDeAssinar) ssl.ValidarCNPJCertificado(NFe.emit.CNPJCPF);
    GerarXML();
    ssl.VerificarValidade = conf.Certificados().VerificarValidade;
    Signature assinada;
    setXMLOriginal(ssl.Assinar(XMLOriginal_, "NFe", "infNFe", "Id", "", "", &assinada));
    if (assinada.SignatureValue.empty()) LerAssinatura(XMLOriginal_, assinada);
    NFe.signature = std::move(assinada);
    IncluirQRCode();
  } catch (const EDFeException& e) {
    engine_.GerarException(e.what());
    return;
  }
  if (conf.Arquivos().Salvar && !conf.Arquivos().SalvarApenasNFeProcessadas) GravarXML(NomeArq);
}

bool NotaFiscal::VerificarAssinatura() {
  if (XMLOriginal_.empty()) GerarXML();
  std::string mensagem;
  if (engine_.SSL.VerificarAssinatura(XMLOriginal_, mensagem, "infNFe"))
    return true;
  ErroValidacao = "Falha na validação da assinatura da nota: " + std::to_string(NFe.ide.nNF) + "\r\n" + mensagem;
  return false;
}

void NotasFiscais::Assinar() {
  for (auto& nota : itens_) nota->Assinar();
}

bool NotasFiscais::VerificarAssinatura(std::string& Erros) {
  Erros.clear();
  if (itens_.empty()) {
    Erros = "Nenhuma " + engine_.GetNomeModeloDFe() + " carregada";
    return false;
  }
  bool valida = true;
  for (auto& nota : itens_) {
    if (nota->VerificarAssinatura()) continue;
    valida = false;
    Erros += nota->ErroValidacao + "\r\n";
  }
  return valida;
}

} // namespace pravex
