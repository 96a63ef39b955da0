#pragma once
// What the engine exposes of a certificate: filled when it is loaded and for each entry of the store.
#include "engine/core/DateTime.h"
#include "engine/ssl/SSLTypes.h"

#include <string>

namespace pravex {

struct DadosCertificado {
  std::string NumeroSerie;  // serial number, hexadecimal, upper case
  std::string ThumbPrint;   // SHA-1 of the DER form, hexadecimal, upper case
  std::string SubjectName;  // "CN=..., OU=..., O=..., C=BR"
  std::string IssuerName;
  std::string RazaoSocial;  // subject common name up to ":"
  std::string CNPJ;         // digits: a CNPJ, or a CPF for a personal certificate
  std::string Certificadora;
  DateTime DataInicioValidade;  // local time
  DateTime DataVenc;            // local time
  TipoCertificado Tipo = TipoCertificado::tpcDesconhecido;
  std::string DER64base;  // the certificate in DER, Base64, one line
  std::string Token;      // label of the token that holds it (A3); empty for a PFX or the store
  std::string URIPKCS11;  // RFC 7512 URI naming it on its token (A3); empty otherwise
};

} // namespace pravex
