/*
 * Builds the NFC-e QR-code URL from the fields of QRCodeNFCe in the layout's version 1, 2 or 3.
 * Versions 1 and 2 hash with SHA-1 over the parameters plus the CSC. An off-line version 3 appends
 * a signature from the Assinar callback. Helper functions pick the effective version for a layout
 * and map it to the service table's number.
 */
#include "engine/documents/QRCodeNFCe.h"

#include "engine/core/DocumentoFiscal.h"
#include "engine/ssl/DFeOpenSSL.h"

#include <algorithm>
#include <cctype>

namespace pravex {
namespace {

// The states whose QR-code readers expect the hexadecimal texts in lower case.
bool HexaMinusculo(const std::string& chave) {
  const std::string uf = chave.substr(0, 2);
  return uf == "35" || uf == "41" || uf == "50";
}

// Casts through unsigned char so tolower never receives a negative value.
std::string Minusculo(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string HexaSHA1(const std::string& texto) { return openssl::Hexa(openssl::Digest(texto, SSLDgst::dgstSHA1)); }

// Strips leading zeros: "000001" gives "1", and an all-zero or empty identifier gives "0".
std::string IdCSCSemZeros(const std::string& idCSC) {
  const std::size_t primeiro = idCSC.find_first_not_of('0');
  return primeiro == std::string::npos ? "0" : idCSC.substr(primeiro);
}

std::string Separador(const std::string& base, const char* prefixo) {
  return base.find(prefixo) == std::string::npos ? prefixo : "";
}

} // namespace

bool QRCodeNFCe::OffLine() const { return Chave.size() == 44 && Chave[34] == '9'; }

std::string QRCodeNFCe::Montar() const {
  const std::string ambiente = tpAmb == taProducao ? "1" : "2";
  const bool minusculo = HexaMinusculo(Chave);
  auto hexa = [&](const std::string& texto) {
    const std::string h = openssl::Hexa(texto);
    return minusculo ? Minusculo(h) : h;
  };
  // The CSC enters only the hash input, never the returned URL.
  const std::string csc = CSC.empty() ? SubstitutoCSC(Chave, IdCSC) : CSC;
  // The day of the month, from characters 8-9 of a text that starts YYYY-MM-DD; a shorter text
  // leaves it empty.
  const std::string dia = dhEmi.size() >= 10 ? dhEmi.substr(8, 2) : "";
  const std::string dest = DestCNPJCPF.empty() ? DestIdEstrangeiro : SomenteNumeros(DestCNPJCPF);

  switch (Versao) {
  case veqr100: {
    std::string p = "chNFe=" + Chave + "&nVersao=100&tpAmb=" + ambiente;
    if (!dest.empty()) p += "&cDest=" + dest;
    p += "&dhEmi=" + hexa(dhEmi) + "&vNF=" + vNF.toString(2) + "&vICMS=" + vICMS.toString(2) +
         "&digVal=" + hexa(DigestValue) + "&cIdToken=";
    const std::string hash = HexaSHA1(p + IdCSC + csc);
    return URLBase + (URLBase.find('?') == std::string::npos ? "?" : "&") + p + IdCSC + "&cHashQRCode=" + hash;
  }
  case veqr200: {
    std::string p = Chave + "|2|" + ambiente + "|";
    // In version 2 only an off-line note carries the day, the total and the hex digest.
    if (OffLine()) p += dia + "|" + vNF.toString(2) + "|" + hexa(DigestValue) + "|";
    const std::string id = IdCSCSemZeros(IdCSC);
    return URLBase + Separador(URLBase, "?p=") + p + id + "|" + HexaSHA1(p + id + csc);
  }
  case veqr300: {
    std::string p = Chave + "|3|" + ambiente;
    if (OffLine()) {
      // Recipient kind: "1" for a document longer than 11 digits, "2" for a CPF, "3" for a foreign
      // id alone, and empty when there is no recipient.
      const std::string tipo = DestCNPJCPF.empty() ? (DestIdEstrangeiro.empty() ? "" : "3")
                               : dest.size() > 11  ? "1"
                                                   : "2";
      p += "|" + dia + "|" + vNF.toString(2) + "|" + tipo + "|" + dest;
      // The signature covers the text built so far and needs Assinar to be set; calling an empty
      // std::function throws std::bad_function_call.
      p += "|" + Assinar(p);
    }
    return URLBase + Separador(URLBase, "?p=") + p;
  }
  case veqr000: break;
  }
  return {};
}

VersaoQRCode VersaoQRCodeEfetiva(VersaoQRCode configurada, double versaoDF) {
  // Examples: version 2 configured at layout 4.00 stays 2, no version configured becomes 1, and
  // any version below layout 4.00 becomes none.
  if (versaoDF < 4.0) return veqr000;
  return configurada < veqr100 ? veqr100 : configurada;
}

double VersaoQRCodeNumero(VersaoQRCode v) {
  switch (v) {
  case veqr100: return 1.0;
  case veqr200: return 2.0;
  case veqr300: return 3.0;
  case veqr000: break;
  }
  return 0;
}

// The identifier is padded with zeros on the right and cut to exactly six characters: "12" becomes
// "120000".
std::string SubstitutoCSC(const std::string& chave, const std::string& idCSC) {
  // The issuer's CNPJ root (8 digits of the key) and the identifier, behind a constant.
  return "PX" + chave.substr(6, 8) + (idCSC + "000000").substr(0, 6);
}

} // namespace pravex
