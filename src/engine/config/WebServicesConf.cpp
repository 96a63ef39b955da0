/*
 * Implements the web-service settings. The state abbreviation is checked against the IBGE table
 * before it is stored. The transport settings are not held here: each accessor reads or writes the
 * engine's SSL object directly.
 */
#include "engine/config/WebServicesConf.h"

#include "engine/ssl/DFeSSL.h"
#include "engine/webservices/UFs.h"

#include <algorithm>
#include <cctype>

namespace pravex {

// Turns the IBGE code into its state abbreviation and passes it, with the detection mode and zone
// text, to the free NoFuso.
DateTime TimeZoneConf::NoFuso(int cUF, const DateTime& instante) const {
  return pravex::NoFuso(ModoDeteccao, TimeZoneStr, webservices::CUFtoUF(cUF), instante);
}

WebServicesConf::WebServicesConf(DFeSSL& ssl) : ssl_(ssl) {}

void WebServicesConf::setUF(const std::string& v) {
  std::string uf = v;
  // The cast to unsigned char keeps toupper defined for bytes above 0x7F. For example, "rj" is
  // looked up and stored as "RJ".
  std::transform(uf.begin(), uf.end(), uf.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  const int codigo = webservices::UFtoCUF(uf);
  // UFtoCUF gives 0 for an unknown abbreviation. Both fields then keep their previous values, so
  // UF_ and UFCodigo_ always match each other.
  if (codigo == 0) return;
  UF_ = uf;
  UFCodigo_ = codigo;
}

// Each getter reads the SSL object at the time of the call, so a value set directly on that object
// is seen here too.
int WebServicesConf::TimeOut() const { return ssl_.TimeOut; }
void WebServicesConf::setTimeOut(int ms) { ssl_.TimeOut = ms; }
bool WebServicesConf::TimeOutPorThread() const { return ssl_.TimeOutPorThread; }
void WebServicesConf::setTimeOutPorThread(bool v) { ssl_.TimeOutPorThread = v; }
const std::string& WebServicesConf::ProxyHost() const { return ssl_.ProxyHost; }
void WebServicesConf::setProxyHost(const std::string& v) { ssl_.ProxyHost = v; }
const std::string& WebServicesConf::ProxyPort() const { return ssl_.ProxyPort; }
void WebServicesConf::setProxyPort(const std::string& v) { ssl_.ProxyPort = v; }
const std::string& WebServicesConf::ProxyUser() const { return ssl_.ProxyUser; }
void WebServicesConf::setProxyUser(const std::string& v) { ssl_.ProxyUser = v; }
const std::string& WebServicesConf::ProxyPass() const { return ssl_.ProxyPass; }
void WebServicesConf::setProxyPass(const std::string& v) { ssl_.ProxyPass = v; }
pravex::SSLType WebServicesConf::SSLType() const { return ssl_.SSLType; }
void WebServicesConf::setSSLType(pravex::SSLType v) { ssl_.SSLType = v; }

} // namespace pravex
