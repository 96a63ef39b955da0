#pragma once
// Back-end choices and transport settings shared by the configuration and the certificate object.

namespace pravex {

enum class SSLLib { libNone, libOpenSSL, libCapicom, libIndyCapicom, libWinCrypt, libCustom };
enum class SSLCryptLib { cryNone, cryOpenSSL, cryCapicom, cryWinCrypt };
enum class SSLHttpLib { httpNone, httpWinINet, httpWinHttp, httpOpenSSL, httpIndy };
enum class SSLXmlSignLib { xsNone, xsXmlSec, xsMsXml, xsMsXmlCapicom, xsLibXml2 };
enum class SSLDgst { dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512 };
enum class SSLType { LT_all, LT_SSLv2, LT_SSLv3, LT_TLSv1, LT_TLSv1_1, LT_TLSv1_2, LT_TLSv1_3, LT_SSHv2 };
enum class StoreLocation { slMemory, slLocalMachine, slCurrentUser, slActiveDirectory, slSmartCard };
enum class TipoCertificado { tpcDesconhecido, tpcA1, tpcA3 };

} // namespace pravex

namespace pravex {

// Output of CalcHash: upper-case hexadecimal, Base64, or the raw bytes.
enum class SaidaHash { outHexa, outBase64, outBinary };

} // namespace pravex
