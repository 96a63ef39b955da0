// Certificate data read from an X509 (the ICP-Brasil conventions for the holder's CNPJ/CPF).
#include "engine/core/DocumentoFiscal.h"
#include "engine/core/EDFeException.h"
#include "engine/ssl/DFeOpenSSL.h"

#include <openssl/asn1.h>
#include <openssl/bn.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <memory>

namespace pravex::openssl {
namespace {

// Dotted OIDs of otherName entries in the subject alternative name; OBJ_obj2txt below is asked for
// the numeric form so that they compare as plain text.
constexpr const char* kOidCNPJ = "2.16.76.1.3.3";
constexpr const char* kOidDadosCPF = "2.16.76.1.3.1";

// "CN=..., OU=..., O=..., C=BR": most specific first, UTF-8, no escaping.
std::string NomeDistinto(const X509_NAME* name) {
  // A memory BIO collects the printed name: XN_FLAG_DN_REV puts the last RDN first and
  // XN_FLAG_SEP_CPLUS_SPC joins the RDNs with ", ".
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_SEP_CPLUS_SPC | XN_FLAG_DN_REV | XN_FLAG_FN_SN | ASN1_STRFLGS_UTF8_CONVERT);
  char* data = nullptr;
  const long len = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(len));
}

// Strips only spaces, not tabs; a string that is empty or all spaces gives an empty result.
std::string Trim(std::string s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Text after "CN=" up to the first of `fim` (or the end).
std::string ValorCN(const std::string& nome, const char* fim) {
  const auto cn = nome.find("CN=");
  if (cn == std::string::npos) return {};
  const auto inicio = cn + 3;
  // When no `fim` character follows, find_first_of gives npos and substr keeps the rest of the
  // name.
  return nome.substr(inicio, nome.find_first_of(fim, inicio) - inicio);
}

// The 14 characters after the first ":" that follows "CN=", as digits, when they form a CNPJ or CPF.
std::string DocumentoDoCN(const std::string& subject) {
  const auto cn = subject.find("CN=");
  if (cn == std::string::npos) return {};
  const auto doisPontos = subject.find(':', cn);
  if (doisPontos == std::string::npos) return {};
  // Takes at most 14 characters after the colon; for a CPF holder they run past the 11 digits, as
  // in "12345678901, O", and only the digits are kept, leaving 11.
  const std::string digitos = SomenteNumeros(subject.substr(doisPontos + 1, 14));
  if ((digitos.size() == 14 && ValidarCNPJ(digitos)) || (digitos.size() == 11 && ValidarCPF(digitos))) return digitos;
  return {};
}

std::string TextoAsn1(const ASN1_TYPE* value) {
  // Only these string types yield text; any other gives an empty string, which the callers' length
  // checks then reject.
  switch (value->type) {
  case V_ASN1_OCTET_STRING:
  case V_ASN1_UTF8STRING:
  case V_ASN1_PRINTABLESTRING:
  case V_ASN1_IA5STRING:
  case V_ASN1_T61STRING: {
    const ASN1_STRING* s = value->value.asn1_string;
    return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)), static_cast<std::size_t>(ASN1_STRING_length(s)));
  }
  default: return {};
  }
}

// The CNPJ (2.16.76.1.3.3) or, in the CPF data (2.16.76.1.3.1: birth date, then the CPF), the CPF.
std::string DocumentoDoSubjectAltName(X509* cert) {
  std::unique_ptr<GENERAL_NAMES, decltype(&GENERAL_NAMES_free)> names(
      static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr)), GENERAL_NAMES_free);
  if (!names) return {};
  std::string cpf;
  for (int i = 0; i < sk_GENERAL_NAME_num(names.get()); ++i) {
    const GENERAL_NAME* gn = sk_GENERAL_NAME_value(names.get(), i);
    if (gn->type != GEN_OTHERNAME) continue;
    char oid[64];
    OBJ_obj2txt(oid, sizeof oid, gn->d.otherName->type_id, 1);
    const std::string texto = TextoAsn1(gn->d.otherName->value);
    // A valid CNPJ ends the search at once, while a CPF is only kept, with a later valid one
    // replacing it, and returned when no CNPJ entry turns up.
    if (std::string_view(oid) == kOidCNPJ) {
      const std::string cnpj = SomenteNumeros(texto).substr(0, 14);
      if (cnpj.size() == 14 && cnpj != std::string(14, '0')) return cnpj;
    } else if (std::string_view(oid) == kOidDadosCPF && texto.size() >= 19) {
      // The first 8 characters are the birth date, so the CPF sits at offsets 8 to 18, hence the
      // 19-character minimum.
      const std::string digitos = SomenteNumeros(texto.substr(8, 11));
      if (digitos.size() == 11 && digitos != std::string(11, '0')) cpf = digitos;
    }
  }
  return cpf;
}

DateTime HoraLocal(const ASN1_TIME* t) {
  std::tm utc{};
  // A missing or unparsable time gives a default DateTime; timegm reads the broken-down time as
  // UTC and localtime_r turns that instant into the process's local zone.
  if (!t || !ASN1_TIME_to_tm(t, &utc)) return {};
  const std::time_t epoch = timegm(&utc);
  std::tm local{};
  localtime_r(&epoch, &local);
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 0};
}

std::string NumeroSerie(X509* cert) {
  std::unique_ptr<BIGNUM, decltype(&BN_free)> bn(ASN1_INTEGER_to_BN(X509_get0_serialNumber(cert), nullptr), BN_free);
  if (!bn) return {};
  // BN_bn2hex gives upper-case hex without leading zero bytes, so a serial 0x00AB prints as "AB".
  char* hex = BN_bn2hex(bn.get());
  std::string out = hex ? hex : "";
  OPENSSL_free(hex);
  return out;
}

} // namespace

DadosCertificado LerDadosCertificado(X509* cert, TipoCertificado tipo) {
  if (!cert) throw EDFeException("Certificado Digital não Carregado!");
  DadosCertificado d;
  d.NumeroSerie = NumeroSerie(cert);
  unsigned char sha1[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  X509_digest(cert, EVP_sha1(), sha1, &len);
  d.ThumbPrint = Hexa(std::string_view(reinterpret_cast<char*>(sha1), len));
  d.SubjectName = NomeDistinto(X509_get_subject_name(cert));
  d.IssuerName = NomeDistinto(X509_get_issuer_name(cert));
  // The holder's name stops at the colon before the document number or at the next RDN:
  // "CN=EMPRESA X:12345678000195, OU=..." gives "EMPRESA X".
  d.RazaoSocial = ValorCN(d.SubjectName, ":,");
  d.CNPJ = DocumentoDoCN(d.SubjectName);
  // The number in the common name wins; the subject alternative name is only searched when the CN
  // holds no valid CNPJ or CPF.
  if (d.CNPJ.empty()) d.CNPJ = DocumentoDoSubjectAltName(cert);
  std::string certificadora = ValorCN(d.IssuerName, ",");
  // The issuer's CN is cut where "RFB" begins and then trimmed, so "AC EXEMPLO RFB v5" becomes "AC
  // EXEMPLO"; a CN without it is only trimmed.
  if (const auto rfb = certificadora.find("RFB"); rfb != std::string::npos) certificadora.resize(rfb);
  d.Certificadora = Trim(certificadora);
  d.DataInicioValidade = HoraLocal(X509_get0_notBefore(cert));
  d.DataVenc = HoraLocal(X509_get0_notAfter(cert));
  d.Tipo = tipo;
  unsigned char* der = nullptr;
  // With der null, i2d_X509 allocates the buffer itself; on failure derLen is not positive and
  // DER64base stays empty.
  const int derLen = i2d_X509(cert, &der);
  if (derLen > 0) d.DER64base = Base64(std::string_view(reinterpret_cast<char*>(der), static_cast<std::size_t>(derLen)));
  OPENSSL_free(der);
  return d;
}

} // namespace pravex::openssl
