/*
 * Reads and writes the "pkcs11:" URIs of RFC 7512. Ler strips the scheme, drops the query, splits
 * the path on ';' into name=value pairs, percent-decodes each value and fills the optional fields
 * it knows. Escrever builds the reverse form, so the output of Escrever read back by Ler gives the
 * same token, serial, object and id.
 */
#include "engine/certificates/UriPKCS11.h"

#include "engine/core/EDFeException.h"

#include <cctype>

namespace pravex {
namespace {

[[noreturn]] void Invalida(std::string_view uri) { throw EDFeException("URI PKCS#11 inválida: " + std::string(uri)); }

// Accepts both letter cases; -1 marks any byte that is not a hex digit.
int ValorHexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "My%20Token" becomes "My Token". A '%' needs two hex digits after it, so "%4" or "%G1" throws
// with the whole URI, and '+' is kept as it is.
std::string Decodificar(std::string_view valor, std::string_view uri) {
  std::string out;
  for (std::size_t i = 0; i < valor.size(); ++i) {
    if (valor[i] != '%') {
      out += valor[i];
      continue;
    }
    if (i + 2 >= valor.size()) Invalida(uri);
    const int alto = ValorHexa(valor[i + 1]), baixo = ValorHexa(valor[i + 2]);
    if (alto < 0 || baixo < 0) Invalida(uri);
    out += static_cast<char>(alto * 16 + baixo);
    i += 2;
  }
  return out;
}

// Unreserved characters of RFC 3986 stay; everything else (including every byte of an id) is encoded.
std::string Codificar(const std::string& valor, bool tudo) {
  static const char* kHexa = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : valor) {
    // With tudo set, every byte is encoded, so the id bytes 0x01 0xAB become "%01%AB"; otherwise a
    // token label "A B" becomes "A%20B".
    if (!tudo && (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~')) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHexa[c >> 4];
      out += kHexa[c & 0xF];
    }
  }
  return out;
}

} // namespace

UriPKCS11 UriPKCS11::Ler(std::string_view uri) {
  constexpr std::string_view kEsquema = "pkcs11:";
  if (uri.substr(0, kEsquema.size()) != kEsquema) Invalida(uri);
  // The query (pin-source, module-path, ...) is not taken: the PIN and the module come from elsewhere.
  std::string_view caminho = uri.substr(kEsquema.size());
  // Without a '?', find gives npos and the whole path is kept.
  caminho = caminho.substr(0, caminho.find('?'));
  UriPKCS11 u;
  while (!caminho.empty()) {
    const auto fim = caminho.find(';');
    const std::string_view par = caminho.substr(0, fim);
    caminho = fim == std::string_view::npos ? std::string_view() : caminho.substr(fim + 1);
    // Empty pairs from ";;" or a trailing ';' are skipped.
    if (par.empty()) continue;
    const auto igual = par.find('=');
    if (igual == std::string_view::npos) Invalida(uri);
    const std::string_view nome = par.substr(0, igual);
    // A name repeated later overwrites the earlier value; an empty name, as in "=x", matches no
    // field and is ignored.
    std::string valor = Decodificar(par.substr(igual + 1), uri);
    if (nome == "token") u.token = std::move(valor);
    else if (nome == "serial") u.serial = std::move(valor);
    else if (nome == "manufacturer") u.manufacturer = std::move(valor);
    else if (nome == "model") u.model = std::move(valor);
    else if (nome == "object") u.object = std::move(valor);
    else if (nome == "id") u.id = std::move(valor);
    else if (nome == "type") u.type = std::move(valor);
    // Other attributes (library-*, slot-*) describe the module, which is chosen by path.
  }
  return u;
}

std::string UriPKCS11::Escrever(const std::string& token, const std::string& serial, const std::string& object,
                                const std::string& id) {
  // The token is always written, even when empty ("pkcs11:token="); the other attributes only when
  // they are non-empty.
  std::string uri = "pkcs11:token=" + Codificar(token, false);
  if (!serial.empty()) uri += ";serial=" + Codificar(serial, false);
  if (!object.empty()) uri += ";object=" + Codificar(object, false);
  if (!id.empty()) uri += ";id=" + Codificar(id, true);
  return uri;
}

} // namespace pravex
