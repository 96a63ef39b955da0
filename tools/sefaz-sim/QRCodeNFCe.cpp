/*
 * Checks the qrCode text of an NFC-e's infNFeSupl against the note's key and answers with a
 * rejection, or nullopt when the code passes. A URL without "?p=" is read as version 1 query
 * parameters; one with "?p=" is split on '|'. A second field of "3" is checked as a version 3
 * signature, and only for off-line keys. Any other value is checked as version 2. Hashes are
 * compared only when the "csc" scenario names the same CSC identifier the code carries; otherwise
 * they pass.
 */
#include "QRCodeNFCe.h"

#include "engine/ssl/DFeOpenSSL.h"
#include "engine/xml/SafeXml.h"

#include <strings.h>
#include <vector>

namespace pravex::sim {
namespace {

const RejeicaoQRCode kSemQRCode{394, "Rejeicao: Nota Fiscal sem a informacao do QR-Code"};
const RejeicaoQRCode kOutraChave{397, "Rejeicao: Parametro do QR-Code divergente da Nota Fiscal (chAcesso)"};
const RejeicaoQRCode kHashErrado{464, "Rejeicao: Codigo de Hash no QR-Code difere do calculado"};

// Keeps empty fields and always returns at least one: "a||b" gives {"a", "", "b"}, and text
// without '|' gives one field.
std::vector<std::string> Campos(const std::string& texto) {
  std::vector<std::string> campos;
  std::size_t inicio = 0;
  for (std::size_t fim; (fim = texto.find('|', inicio)) != std::string::npos; inicio = fim + 1)
    campos.push_back(texto.substr(inicio, fim - inicio));
  campos.push_back(texto.substr(inicio));
  return campos;
}

// Compares the hex SHA-1 without regard to case, so an upper-case hash in the QR code still
// matches.
bool HashConfere(const std::string& entrada, const std::string& hash) {
  const std::string calculado = openssl::Hexa(openssl::Digest(entrada, SSLDgst::dgstSHA1));
  return strcasecmp(calculado.c_str(), hash.c_str()) == 0;
}

// "ID:CSC" of the scenario, when it names the identifier the QR code carries.
std::optional<std::string> CSCDoEmitente(const Cenarios& cenarios, const std::string& idCSC) {
  const std::string csc = cenarios.Texto("csc");
  const std::size_t dois = csc.find(':');
  if (dois == std::string::npos) return std::nullopt;
  // Drops leading zeros before comparing identifiers: "000001" and "1" both become "1", and "000"
  // becomes "0".
  const auto numero = [](const std::string& s) {
    return s.find_first_not_of('0') == std::string::npos ? std::string("0") : s.substr(s.find_first_not_of('0'));
  };
  // With csc "1:ABC" and identifier "000001", this returns "ABC". A different identifier means the
  // hash is not checked.
  if (numero(csc.substr(0, dois)) != numero(idCSC)) return std::nullopt;
  return csc.substr(dois + 1);
}

// Uses the certificate in the note's own Signature. Any exception while loading it or verifying
// gives false, which the caller turns into rejection 464.
bool AssinadoPeloEmitente(const xmlNode* nfe, const std::string& texto, const std::string& assinaturaBase64) {
  const xmlNode* assinatura = xml::child(nfe, "Signature");
  const std::string der = xml::content(xml::findFirst(assinatura ? assinatura->children : nullptr, "X509Certificate"));
  try {
    const openssl::X509Ptr certificado = openssl::CarregarCertificadoPublico(der);
    return openssl::VerificarRSA(texto, SSLDgst::dgstSHA1, openssl::DeBase64(assinaturaBase64), certificado.get());
  } catch (const std::exception&) {
    return false;
  }
}

} // namespace

std::optional<RejeicaoQRCode> ChecarQRCode(const xmlNode* nfe, const std::string& chave, const Cenarios& cenarios) {
  const std::string qr = xml::content(xml::child(xml::child(nfe, "infNFeSupl"), "qrCode"));
  if (qr.empty()) return kSemQRCode;
  const std::size_t p = qr.find("?p=");
  if (p == std::string::npos) {
    // Version 1: chNFe=…&cIdToken=ID&cHashQRCode=HASH, the hash of the parameters and the CSC.
    const std::size_t inicio = qr.find("chNFe="), hash = qr.find("&cHashQRCode="), token = qr.find("&cIdToken=");
    if (inicio == std::string::npos || hash == std::string::npos || token == std::string::npos) return kSemQRCode;
    // Compares the 44 characters after "chNFe=" with the note's key.
    if (qr.compare(inicio + 6, 44, chave) != 0) return kOutraChave;
    // token + 10 skips "&cIdToken=", and the identifier runs up to "&cHashQRCode=". The hash is
    // everything after that marker's 13 characters.
    const auto csc = CSCDoEmitente(cenarios, qr.substr(token + 10, hash - token - 10));
    if (csc && !HashConfere(qr.substr(inicio, hash - inicio) + *csc, qr.substr(hash + 13))) return kHashErrado;
    return std::nullopt;
  }
  const std::vector<std::string> campos = Campos(qr.substr(p + 3));
  if (campos.size() < 3) return kSemQRCode;
  if (campos[0] != chave) return kOutraChave;
  // Character 34 of the key is the emission type, right after the nine digits of nNF. A '9' there
  // marks an off-line note.
  const bool offline = chave.size() == 44 && chave[34] == '9';
  if (campos[1] == "3") {
    // A version 3 code on an on-line note passes without a signature check.
    if (!offline) return std::nullopt;
    // key|3|tpAmb|day|vNF|recipient type|recipient|signature of the seven fields before it.
    if (campos.size() != 8) return kHashErrado;
    // The signed text is everything after "?p=" up to the last '|', which is the seven fields
    // before the signature.
    const std::string assinado = qr.substr(p + 3, qr.rfind('|') - p - 3);
    return AssinadoPeloEmitente(nfe, assinado, campos[7]) ? std::nullopt : std::optional(kHashErrado);
  }
  // Version 2: …|ID|HASH, the hash of everything before the identifier, the identifier and the CSC.
  const std::string& id = campos[campos.size() - 2];
  // fimParametros points just after the second-to-last '|'. For "?p=K|2|1|5|HASH", the hash input
  // is "K|2|1|" then "5" then the CSC.
  const std::size_t fimParametros = qr.rfind('|', qr.rfind('|') - 1) + 1;
  const auto csc = CSCDoEmitente(cenarios, id);
  if (csc && !HashConfere(qr.substr(p + 3, fimParametros - p - 3) + id + *csc, campos.back())) return kHashErrado;
  return std::nullopt;
}

} // namespace pravex::sim
