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

// DFeSSL on the Linux back-ends; `--store DIR` (else $PRAVEXNFE_CERT_STORE or the user's folder) is the store.
// The PFX password is read from the variable named by `--senha-env`, never from the command line.
inline void ConfigurarCertificado(DFeSSL& ssl, Args& args) {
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
