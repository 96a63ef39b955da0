/*
 * Produces and checks XML-DSig enveloped signatures with libxml2 and the project's OpenSSL
 * helpers. AssinarXml parses the text and strips line breaks and earlier Signature children. It
 * canonicalizes the referenced element, or the whole document when no Id is found, and attaches a
 * Signature template under `docElement`. It then fills DigestValue, signs the canonical SignedInfo
 * and serializes the result on one line. VerificarAssinaturaXml walks back along that path: it
 * locates the Signature, maps its algorithm URIs through the same table, recomputes the digest
 * without the Signature and checks the RSA value over SignedInfo. Verification reports failures as
 * a message rather than raising them.
 */
#include "engine/signature/DFeXmlSignLibXml2.h"

#include "engine/core/DeclaracaoXml.h"
#include "engine/core/EDFeException.h"
#include "engine/model/NFeModel.h"
#include "engine/signature/Canonicalizacao.h"
#include "engine/ssl/DFeOpenSSL.h"
#include "engine/xml/SafeXml.h"

#include <libxml/xmlsave.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace pravex::assinatura {
namespace {

constexpr const char* kDSig = "http://www.w3.org/2000/09/xmldsig#";
constexpr const char* kEnveloped = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";
constexpr const char* kErroParse = "Erro: Falha ao interpretar o XML \"xmlParseDoc\" ";

// The signature and digest methods of each digest the signature offers.
struct Algoritmo {
  SSLDgst dgst;
  const char* assinatura;  // SignatureMethod
  const char* digest;      // DigestMethod
};
// The table is searched by digest when signing and by URI when verifying. Its first entry doubles
// as the fallback in AlgoritmoDe.
constexpr Algoritmo kAlgoritmos[] = {
    {SSLDgst::dgstSHA1, "http://www.w3.org/2000/09/xmldsig#rsa-sha1", "http://www.w3.org/2000/09/xmldsig#sha1"},
    {SSLDgst::dgstSHA256, "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256", "http://www.w3.org/2001/04/xmlenc#sha256"},
    {SSLDgst::dgstSHA512, "http://www.w3.org/2001/04/xmldsig-more#rsa-sha512", "http://www.w3.org/2001/04/xmlenc#sha512"},
};

// SHA-256 and SHA-512 as asked; every other setting signs with SHA-1.
const Algoritmo& AlgoritmoDe(SSLDgst dgst) {
  for (const auto& a : kAlgoritmos)
    if (a.dgst == dgst) return a;
  return kAlgoritmos[0];
}

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

// The value of the first `idAttr` attribute after "<" + docElement, read from the text as written.
std::string ReferenciaId(std::string_view xml, const std::string& docElement, const std::string& idAttr) {
  const std::string abertura = "<" + docElement;
  std::size_t pos = xml.find(abertura);
  while (pos != std::string_view::npos) {
    const std::size_t fim = pos + abertura.size();
    // This skips matches that are only the start of a longer name. For docElement "infNFe", the
    // text "<infNFeSupl" is passed over because a letter follows. A match ending exactly at the
    // end of the text is passed over too.
    if (fim < xml.size() && (std::isspace(static_cast<unsigned char>(xml[fim])) || xml[fim] == '>' || xml[fim] == '/')) break;
    pos = xml.find(abertura, fim);
  }
  if (pos == std::string_view::npos) return {};
  for (std::size_t a = xml.find(idAttr, pos); a != std::string_view::npos; a = xml.find(idAttr, a + 1)) {
    // `a` is never 0 here, because the search starts at a '<', so xml[a - 1] is in range.
    // Requiring whitespace before the match rejects longer names that end in `idAttr`, such as
    // "xId" for "Id".
    if (!std::isspace(static_cast<unsigned char>(xml[a - 1]))) continue;
    std::size_t i = a + idAttr.size();
    while (i < xml.size() && std::isspace(static_cast<unsigned char>(xml[i]))) ++i;
    if (i >= xml.size() || xml[i] != '=') continue;
    ++i;
    while (i < xml.size() && std::isspace(static_cast<unsigned char>(xml[i]))) ++i;
    // Once `idAttr` and '=' have been found, an unquoted value is an error rather than a skip:
    // Id=abc throws.
    if (i >= xml.size() || (xml[i] != '"' && xml[i] != '\''))
      throw EDFeException("Não encontrei inicio do URI: aspas inicial");
    // The closing quote must be the same character as the opening one, so Id="a'b" yields a'b.
    const std::size_t fecha = xml.find(xml[i], i + 1);
    if (fecha == std::string_view::npos) throw EDFeException("Não encontrei inicio do URI: aspas final");
    return std::string(xml.substr(i + 1, fecha - i - 1));
  }
  return {};
}

// Line breaks are taken out of the content before it is signed, so the one-line result keeps a valid signature.
void RemoverQuebrasDeLinha(xmlNode* node) {
  // The function walks the siblings of `node` and recurses into attribute values and children, so
  // a call on the root reaches every text and CDATA node. A text with no CR or LF is left as it
  // is.
  for (; node; node = node->next) {
    if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) && node->content &&
        (xmlStrchr(node->content, '\n') || xmlStrchr(node->content, '\r'))) {
      std::string s(reinterpret_cast<const char*>(node->content));
      s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '\n' || c == '\r'; }), s.end());
      xmlNodeSetContent(node, X(s.c_str()));
    }
    if (node->type == XML_ELEMENT_NODE)
      for (xmlAttr* a = node->properties; a; a = a->next) RemoverQuebrasDeLinha(a->children);
    RemoverQuebrasDeLinha(node->children);
  }
}

void RemoverAssinaturas(xmlNode* pai) {
  for (xmlNode* n = pai->children; n;) {
    xmlNode* proximo = n->next;
    // Only direct children named Signature, in any namespace, are removed. `proximo` is read
    // before the node is freed, so the walk survives the unlink.
    if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, X("Signature"))) {
      xmlUnlinkNode(n);
      xmlFreeNode(n);
    }
    n = proximo;
  }
}

xmlNode* Filho(xmlNode* pai, xmlNs* ns, const char* nome, const char* algoritmo = nullptr) {
  xmlNode* n = xmlNewChild(pai, ns, X(nome), nullptr);
  if (algoritmo) xmlNewProp(n, X("Algorithm"), X(algoritmo));
  return n;
}

// The template: SignedInfo (methods, one Reference), SignatureValue and KeyInfo/X509Data/X509Certificate.
xmlNode* ModeloAssinatura(const ParametrosAssinatura& p, const std::string& uri) {
  const Algoritmo& alg = AlgoritmoDe(p.dgst);
  xmlNode* sig = xmlNewNode(nullptr, X("Signature"));
  // The xmldsig namespace is declared with no prefix and set on Signature and on every child, so
  // the whole template serializes unprefixed.
  xmlNs* ns = xmlNewNs(sig, X(kDSig), nullptr);
  xmlSetNs(sig, ns);
  if (!p.signatureId.empty()) xmlNewProp(sig, X("Id"), X(p.signatureId.c_str()));
  xmlNode* signedInfo = Filho(sig, ns, "SignedInfo");
  Filho(signedInfo, ns, "CanonicalizationMethod", kC14N10);
  Filho(signedInfo, ns, "SignatureMethod", alg.assinatura);
  xmlNode* reference = Filho(signedInfo, ns, "Reference");
  // An empty `uri` is written as URI="", and verification treats an empty URI as the whole
  // document.
  xmlNewProp(reference, X("URI"), X(uri.c_str()));
  xmlNode* transforms = Filho(reference, ns, "Transforms");
  Filho(transforms, ns, "Transform", kEnveloped);
  Filho(transforms, ns, "Transform", kC14N10);
  Filho(reference, ns, "DigestMethod", alg.digest);
  Filho(reference, ns, "DigestValue");
  xmlNode* signatureValue = Filho(sig, ns, "SignatureValue");
  if (!p.signatureValueId.empty()) xmlNewProp(signatureValue, X("Id"), X(p.signatureValueId.c_str()));
  Filho(Filho(Filho(sig, ns, "KeyInfo"), ns, "X509Data"), ns, "X509Certificate");
  return sig;
}

xmlNode* NoDoModelo(xmlNode* sig, const char* nome) {
  xmlNode* n = xml::findFirst(sig->children, nome);
  if (!n) throw EDFeException(std::string("Node ") + nome + " não encontrado");
  return n;
}

std::string Serializar(xmlDoc* doc) {
  std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buf(xmlBufferCreate(), xmlBufferFree);
  // XML_SAVE_NO_DECL leaves the declaration out; AssinarXml puts it back when the input had one.
  xmlSaveCtxt* ctxt = xmlSaveToBuffer(buf.get(), "UTF-8", XML_SAVE_NO_DECL);
  if (!ctxt || xmlSaveDoc(ctxt, doc) < 0) {
    if (ctxt) xmlSaveClose(ctxt);
    throw EDFeException("Falha ao gerar o XML assinado");
  }
  xmlSaveClose(ctxt);
  std::string out(reinterpret_cast<const char*>(xmlBufferContent(buf.get())), static_cast<std::size_t>(xmlBufferLength(buf.get())));
  out.erase(std::remove_if(out.begin(), out.end(), [](char c) { return c == '\n' || c == '\r'; }), out.end());
  return out;
}

std::string AtributoAlgorithm(xmlNode* pai, const char* elemento) {
  return xml::attribute(xml::child(pai, elemento), "Algorithm");
}

// The canonicalization named by the last C14N transform of the reference (C14N 1.0 when none).
std::string TransformacaoC14N(xmlNode* reference) {
  std::string metodo = kC14N10;
  for (xmlNode* t = xml::child(xml::child(reference, "Transforms"), "Transform"); t; t = t->next)
    if (t->type == XML_ELEMENT_NODE && xml::attribute(t, "Algorithm") != kEnveloped) metodo = xml::attribute(t, "Algorithm");
  return metodo;
}

// The Signature that belongs to `assinado`: beside it (NFe/infNFe) or inside it (enveloped in the element itself).
xmlNode* AssinaturaDe(xmlNode* assinado) {
  // The parent is tried first because for NFe/infNFe the Signature is a sibling of infNFe.
  if (assinado->parent && assinado->parent->type == XML_ELEMENT_NODE)
    if (xmlNode* s = xml::child(assinado->parent, "Signature")) return s;
  if (xmlNode* s = xml::child(assinado, "Signature")) return s;
  return nullptr;
}

// The text of an element as it reads in the serialized result, whose raw line breaks are taken out
// (an attribute keeps its line breaks, written as character references).
std::string SemQuebras(std::string s) {
  s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '\n' || c == '\r'; }), s.end());
  return s;
}

std::string Conteudo(xmlNode* n) {
  std::string s = xml::content(n);
  // All whitespace is dropped before comparing, since Base64 values may be wrapped over several
  // lines.
  s.erase(std::remove_if(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); }), s.end());
  return s;
}

} // namespace

std::string AssinarXml(std::string_view xml, const ParametrosAssinatura& p, Signature* valores) {
  // The body without BOM and declaration is what gets searched and parsed. Whether a declaration
  // was present decides, at the end, whether one is written back.
  const std::string semBOM = RemoverBOM(xml);
  const bool comDeclaracao = TemDeclaracaoXml(semBOM);
  const std::string corpo = RemoverDeclaracaoXml(semBOM);

  // The Id is read from the text before the tree is changed. An empty result switches the
  // reference to the whole document.
  const std::string id = ReferenciaId(corpo, p.docElement, p.idAttr);

  auto doc = xml::parseUntrusted(corpo, kErroParse);
  xmlNode* raiz = xmlDocGetRootElement(doc.get());
  RemoverQuebrasDeLinha(raiz);
  xmlNode* noAssinatura = xml::findFirst(raiz, p.docElement);
  if (!noAssinatura) throw EDFeException("Nenhum elemento encontrado");
  // Old signatures under `docElement` are removed before the digest is taken, so the re-signed
  // text carries one Signature and the digest covers none.
  RemoverAssinaturas(noAssinatura);

  // With no Id, the document node itself is canonicalized, matching the URI="" reference.
  xmlNode* assinado = reinterpret_cast<xmlNode*>(doc.get());
  if (!id.empty()) {
    assinado = xml::findFirst(raiz, p.infElement);
    if (!assinado) throw EDFeException("Nenhum elemento encontrado");
  }
  // The digest is taken before the template is attached, so nothing needs excluding here.
  // Verification excludes the Signature explicitly instead.
  const std::string canonico = Canonicalizar(doc.get(), assinado, nullptr);

  xmlNode* sig = ModeloAssinatura(p, id.empty() ? std::string() : "#" + id);
  xmlAddChild(noAssinatura, sig);

  xmlNodeSetContent(NoDoModelo(sig, "DigestValue"), X(openssl::Base64(openssl::Digest(canonico, AlgoritmoDe(p.dgst).dgst)).c_str()));
  // SignedInfo is canonicalized only after DigestValue is filled, because that value is part of
  // what the RSA key signs.
  const std::string signedInfo = Canonicalizar(doc.get(), NoDoModelo(sig, "SignedInfo"), nullptr);
  xmlNode* signatureValue = NoDoModelo(sig, "SignatureValue");
  xmlNodeSetContent(signatureValue, X(openssl::Base64(p.assinarRSA(signedInfo, AlgoritmoDe(p.dgst).dgst)).c_str()));
  xmlNodeSetContent(NoDoModelo(sig, "X509Certificate"), X(p.certificadoDER64.c_str()));
  // `valores` receives the values as they will read in the one-line output.
  if (valores)
    *valores = {xml::attribute(NoDoModelo(sig, "Reference"), "URI"),
                SemQuebras(xml::content(NoDoModelo(sig, "DigestValue"))), SemQuebras(xml::content(signatureValue)),
                SemQuebras(xml::content(NoDoModelo(sig, "X509Certificate")))};

  const std::string assinadoXml = Serializar(doc.get());
  // The input's UTF-8 declaration is kept; a declaration of another encoding no longer tells the truth
  // about the UTF-8 result and gives way to the UTF-8 one.
  if (!comDeclaracao) return assinadoXml;
  std::string declaracao = ComDeclaracaoUTF8(semBOM);
  // Cutting `corpo.size()` characters from the end and then keeping the span from the first '<' to
  // the last '>' leaves only the UTF-8 declaration ComDeclaracaoUTF8 put before the body, without
  // surrounding whitespace.
  declaracao.resize(declaracao.size() - corpo.size());
  declaracao.erase(0, declaracao.find('<'));
  declaracao.resize(declaracao.rfind('>') + 1);
  return declaracao + assinadoXml;
}

bool VerificarAssinaturaXml(std::string_view xml, std::string& mensagem, const std::string& infElement,
                            const std::string& idAttr) {
  mensagem.clear();
  try {
    std::string erro;
    auto doc = xml::tryParseUntrusted(xml, erro);
    if (!doc) {
      // A parse failure is reported with the same prefix the signing path raises.
      mensagem = kErroParse + erro;
      return false;
    }
    xmlNode* raiz = xmlDocGetRootElement(doc.get());
    if (!raiz) {
      mensagem = "Erro: Falha ao localizar o nó Raiz";
      return false;
    }
    // An empty `infElement` checks the root itself.
    xmlNode* assinado = infElement.empty() ? raiz : xml::findFirst(raiz, infElement);
    xmlNode* sig = assinado ? AssinaturaDe(assinado) : nullptr;
    if (!sig) {
      mensagem = "Erro: Falha ao localizar o nó de Assinatura";
      return false;
    }
    const std::string nomeAssinado = reinterpret_cast<const char*>(assinado->name);
    xmlNode* signedInfo = xml::child(sig, "SignedInfo");
    xmlNode* reference = xml::child(signedInfo, "Reference");
    if (!signedInfo || !reference) {
      mensagem = "Erro: Falha ao localizar o nó de Assinatura";
      return false;
    }

    // The algorithms.
    const std::string metodoAssinatura = AtributoAlgorithm(signedInfo, "SignatureMethod");
    const std::string metodoDigest = AtributoAlgorithm(reference, "DigestMethod");
    if (metodoAssinatura.empty() || metodoDigest.empty()) {
      mensagem = "Erro: Não foi possível ler o algoritmo de Digest da assinatura";
      return false;
    }
    // Signature and digest methods are looked up separately, so a pair such as rsa-sha1 with a
    // sha256 digest is accepted. Each side then uses its own entry's digest.
    const auto assinaturaAlg = std::find_if(std::begin(kAlgoritmos), std::end(kAlgoritmos),
                                            [&](const auto& a) { return metodoAssinatura == a.assinatura; });
    const auto digestAlg = std::find_if(std::begin(kAlgoritmos), std::end(kAlgoritmos),
                                        [&](const auto& a) { return metodoDigest == a.digest; });
    if (assinaturaAlg == std::end(kAlgoritmos) || digestAlg == std::end(kAlgoritmos)) {
      mensagem = "Erro: Algoritmo não suportado: " +
                 (assinaturaAlg == std::end(kAlgoritmos) ? metodoAssinatura : metodoDigest);
      return false;
    }

    // The reference must name the element checked, or the signature may cover some other part of the document.
    const std::string uri = xml::attribute(reference, "URI");
    xmlNode* referenciado = assinado;
    if (uri.empty()) {
      referenciado = reinterpret_cast<xmlNode*>(doc.get());
    } else if (uri != "#" + xml::attribute(assinado, idAttr.c_str())) {
      mensagem = "Erro: A referência \"" + uri + "\" da assinatura não corresponde a \"" + nomeAssinado + "\"";
      return false;
    }

    // The Signature subtree is excluded, as the enveloped transform requires, and the canonical
    // method comes from the reference's own transforms.
    const std::string canonico = Canonicalizar(doc.get(), referenciado, sig, TransformacaoC14N(reference));
    if (openssl::Base64(openssl::Digest(canonico, digestAlg->dgst)) != Conteudo(xml::child(reference, "DigestValue"))) {
      mensagem = "DigestValue não confere. Conteúdo de \"" + nomeAssinado + "\" foi alterado";
      return false;
    }

    const auto cert = openssl::CarregarCertificadoPublico(Conteudo(xml::findFirst(sig->children, "X509Certificate")));
    // SignedInfo is canonicalized with the method it names itself. An unknown method raises, and
    // the catch below turns that into the message.
    const std::string signedInfoC14N = Canonicalizar(doc.get(), signedInfo, nullptr, AtributoAlgorithm(signedInfo, "CanonicalizationMethod"));
    const std::string valor = openssl::DeBase64(Conteudo(xml::child(sig, "SignatureValue")));
    if (!openssl::VerificarRSA(signedInfoC14N, assinaturaAlg->dgst, valor, cert.get())) {
      mensagem = "Erro: SignatureValue não confere. Assinatura de \"" + nomeAssinado + "\" inválida";
      return false;
    }
    return true;
  } catch (const EDFeException& e) {
    mensagem = e.what();
    return false;
  }
}

} // namespace pravex::assinatura
