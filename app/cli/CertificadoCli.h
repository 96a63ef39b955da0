#pragma once
// What the certificate commands share: the password from the environment, the store folder, the data lines.
#include "CliCommand.h"

#include "engine/ssl/DFeSSL.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <iostream>
#include <openssl/crypto.h>

namespace pravex::cli {

bool ConfigurarToken(DFeSSL& ssl, Args& args);

// DFeSSL on the Linux back-ends; `--store DIR` (else $PRAVEXNFE_CERT_STORE or the user's folder) is the store.
// The PFX password is read from the variable named by `--senha-env`, never from the command line.
// Takes the token options too (ConfigurarToken) and returns whether `--token` named the certificate.
inline bool ConfigurarCertificado(DFeSSL& ssl, Args& args) {
  ssl.SSLCryptLib = SSLCryptLib::cryOpenSSL;
  ssl.SSLXmlSignLib = SSLXmlSignLib::xsLibXml2;
  ssl.PastaCertificados = takeOption(args, "--store");
  const std::string variavel = takeOption(args, "--senha-env");
  if (!variavel.empty()) {
    const char* valor = std::getenv(variavel.c_str());
    if (!valor) throw std::invalid_argument("variável de ambiente " + variavel + " não definida");
    std::string senha = valor;
    ssl.setSenha(senha);
    OPENSSL_cleanse(senha.data(), senha.size());
  }
  return ConfigurarToken(ssl, args);
}

// `--pin-env VAR`: the token's PIN is the variable's value; a variable that is not set is a usage error.
inline void PinDoAmbiente(DFeSSL& ssl, const std::string& pinEnv) {
  const char* valor = std::getenv(pinEnv.c_str());
  if (!valor) throw UsageError("--pin-env: variável de ambiente " + pinEnv + " não definida");
  std::string pin = valor;
  ssl.setSenha(pin);
  OPENSSL_cleanse(pin.data(), pin.size());
}

// `--token URI --modulo PATH [--pin-env VAR]`: an A3 certificate on a token; `--modulo` alone lets a
// `--serie` be found on the module's tokens (and `cert-listar` list them). The PIN comes only from the
// variable named by `--pin-env`: a command never prompts, so a token without it is a usage error.
// Returns whether `--token` named the certificate.
inline bool ConfigurarToken(DFeSSL& ssl, Args& args) {
  const std::string uri = takeOption(args, "--token");
  const std::string modulo = takeOption(args, "--modulo");
  const std::string pinEnv = takeOption(args, "--pin-env");
  if (!uri.empty() && modulo.empty()) throw UsageError("--token: informe também --modulo BIBLIOTECA_PKCS11");
  if (!uri.empty() && pinEnv.empty())
    throw UsageError("--token: informe --pin-env VAR, a variável de ambiente com o PIN do token");
  ssl.setModuloPKCS11(modulo);
  if (!pinEnv.empty()) PinDoAmbiente(ssl, pinEnv);
  ssl.setURIPKCS11(uri);
  return !uri.empty();
}

// Exactly one certificate source: a PFX file, a serial (store or token) or a token URI.
inline void ExigirUmaOrigem(const std::string& pfx, const std::string& serie, bool token) {
  if (!pfx.empty() + !serie.empty() + token != 1)
    throw UsageError("informe --pfx ARQUIVO, --serie NUMERO ou --token URI --modulo BIBLIOTECA");
}

inline std::string LerEntrada(const std::string& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  if (!in) throw std::invalid_argument("não foi possível ler " + arquivo);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void ImprimirDados(const DadosCertificado& d) {
  static const char* kTipos[] = {"tpcDesconhecido", "tpcA1", "tpcA3"};
  std::cout << "NumeroSerie=" << d.NumeroSerie << "\nThumbPrint=" << d.ThumbPrint << "\nSubjectName=" << d.SubjectName
            << "\nIssuerName=" << d.IssuerName << "\nRazaoSocial=" << d.RazaoSocial << "\nCNPJ=" << d.CNPJ
            << "\nCertificadora=" << d.Certificadora << "\nDataInicioValidade=" << d.DataInicioValidade.isoDateTime()
            << "\nDataVenc=" << d.DataVenc.isoDateTime() << "\nTipo=" << kTipos[static_cast<int>(d.Tipo)]
            << "\nDER64base=" << d.DER64base << "\n";
}

} // namespace pravex::cli
