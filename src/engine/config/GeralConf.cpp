/*
 * Holds the general settings and copies the three SSL back-ends into the engine's SSL object,
 * keeping the SSLLib preset in step with them. Each back-end setter goes through AplicarBackends,
 * which writes all three and then looks the triple up in the preset table. It also trims the NFC-e
 * CSC and turns its id into a six-digit code.
 */
#include "engine/config/GeralConf.h"

#include "engine/ssl/DFeSSL.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace pravex {
namespace {

// One row of the preset table: a preset and the three back-ends it stands for.
struct Preset {
  pravex::SSLLib lib;
  pravex::SSLCryptLib cry;
  pravex::SSLHttpLib http;
  pravex::SSLXmlSignLib xs;
};

// The presets of SSLLib; Windows back-ends are accepted here and served by OpenSSL on Linux.
constexpr std::array<Preset, 5> kPresets = {{
    {SSLLib::libNone, SSLCryptLib::cryNone, SSLHttpLib::httpNone, SSLXmlSignLib::xsNone},
    {SSLLib::libOpenSSL, SSLCryptLib::cryOpenSSL, SSLHttpLib::httpOpenSSL, SSLXmlSignLib::xsLibXml2},
    {SSLLib::libCapicom, SSLCryptLib::cryCapicom, SSLHttpLib::httpWinINet, SSLXmlSignLib::xsMsXmlCapicom},
    {SSLLib::libIndyCapicom, SSLCryptLib::cryCapicom, SSLHttpLib::httpIndy, SSLXmlSignLib::xsMsXmlCapicom},
    {SSLLib::libWinCrypt, SSLCryptLib::cryWinCrypt, SSLHttpLib::httpWinHttp, SSLXmlSignLib::xsLibXml2},
}};

// Strips spaces, tabs, CR and LF from both ends; text that is all blank gives an empty string.
std::string Aparado(const std::string& s) {
  const auto inicio = s.find_first_not_of(" \t\r\n");
  if (inicio == std::string::npos) return {};
  return s.substr(inicio, s.find_last_not_of(" \t\r\n") - inicio + 1);
}

} // namespace

GeralConf::GeralConf(DFeSSL& ssl) : ssl_(ssl) {}

// A preset found in the table is applied through AplicarBackends. The five triples are distinct,
// so the lookup there sets SSLLib_ back to this same preset.
void GeralConf::setSSLLib(pravex::SSLLib v) {
  for (const Preset& p : kPresets)
    if (p.lib == v) {
      AplicarBackends(p.cry, p.http, p.xs);
      return;
    }
  // Reached only for a value with no table row, such as libCustom: it is stored, and the back-ends
  // are left unchanged.
  SSLLib_ = v;  // libCustom keeps the back-ends as they are
}

void GeralConf::setSSLCryptLib(pravex::SSLCryptLib v) { AplicarBackends(v, SSLHttpLib_, SSLXmlSignLib_); }
void GeralConf::setSSLHttpLib(pravex::SSLHttpLib v) { AplicarBackends(SSLCryptLib_, v, SSLXmlSignLib_); }
void GeralConf::setSSLXmlSignLib(pravex::SSLXmlSignLib v) { AplicarBackends(SSLCryptLib_, SSLHttpLib_, v); }

// Example: cryOpenSSL, httpOpenSSL and xsLibXml2 give libOpenSSL. Changing only the HTTP back-end
// to httpWinHttp after that matches no row and gives libCustom.
void GeralConf::AplicarBackends(pravex::SSLCryptLib c, pravex::SSLHttpLib h, pravex::SSLXmlSignLib x) {
  SSLCryptLib_ = ssl_.SSLCryptLib = c;
  SSLHttpLib_ = ssl_.SSLHttpLib = h;
  SSLXmlSignLib_ = ssl_.SSLXmlSignLib = x;
  SSLLib_ = pravex::SSLLib::libCustom;
  for (const Preset& p : kPresets)
    if (p.cry == c && p.http == h && p.xs == x) SSLLib_ = p.lib;
}

// Takes the layout code text of FormaEmissao and parses it with atoi, which gives 0 for text that
// does not start with digits.
int GeralConf::FormaEmissaoCodigo() const { return std::atoi(std::string(codeOf(kTpEmis, FormaEmissao)).c_str()); }

// A single placeholder is enough for the stored template to be returned.
std::string GeralConf::FormatoAlerta() const {
  for (const char* marca : {"%TAGNIVEL%", "%TAG%", "%ID%", "%MSG%", "%DESCRICAO%"})
    if (FormatoAlerta_.find(marca) != std::string::npos) return FormatoAlerta_;
  return kFormatoAlertaPadrao;
}

void GeralConfNFe::setIdCSC(const std::string& v) {
  const std::string t = Aparado(v);
  char* fim = nullptr;
  // strtol leaves fim on the first byte it did not use, so trailing junk is caught. Examples: " 12
  // " gives "000012"; "12a", "-5" and "1234567" give "000000".
  const long numero = t.empty() ? 0 : std::strtol(t.c_str(), &fim, 10);
  const bool valido = !t.empty() && *fim == '\0' && numero >= 0 && numero <= 999999;
  char texto[16];
  std::snprintf(texto, sizeof texto, "%06ld", valido ? numero : 0L);
  IdCSC_ = texto;
}

void GeralConfNFe::setCSC(const std::string& v) { CSC_ = Aparado(v); }

} // namespace pravex
