#pragma once
// The NFC-e QR code text in the layout's versions 1, 2 and 3, from the values of a signed document.
#include "engine/config/ConfigTypes.h"
#include "engine/core/Decimal.h"
#include "engine/model/NFeEnums.h"

#include <functional>
#include <string>

namespace pravex {

struct QRCodeNFCe {
  std::string URLBase; // the service table's "URL-QRCode" of the state, environment and version
  pravex::VersaoQRCode Versao = veqr200;
  std::string Chave; // the 44 digits of the access key
  TpAmb tpAmb = taHomologacao;
  std::string dhEmi; // as written in the document, with its UTC offset
  Decimal vNF, vICMS;
  std::string DigestValue;
  std::string DestCNPJCPF, DestIdEstrangeiro;
  std::string IdCSC; // six digits
  std::string CSC;
  // Base64 RSA-SHA1 signature of a text with the company certificate (version 3 off-line).
  std::function<std::string(const std::string&)> Assinar;

  std::string Montar() const;

  // Emission digit 9 of the key: made without the authority.
  bool OffLine() const;
};

// The configured version raised to at least version 1 from layout 4.00 on; none before it.
VersaoQRCode VersaoQRCodeEfetiva(VersaoQRCode configurada, double versaoDF);

// Number of the version as the service table keys it (1.00, 2.00, 3.00).
double VersaoQRCodeNumero(VersaoQRCode v);

// Stands in for a CSC that was not configured, so that a homologation note still carries a
// well-formed QR code; the authority refuses it in production, which is what it should do.
std::string SubstitutoCSC(const std::string& chave, const std::string& idCSC);

} // namespace pravex
