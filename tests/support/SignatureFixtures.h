#pragma once
// Shared pieces of the signature tests: the test PKI, a private temporary folder, a configured DFeSSL.
#include "engine/ssl/DFeSSL.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace pravex::teste {

inline std::string Pki(const std::string& nome) { return std::string(PRAVEX_TEST_PKI_DIR) + "/" + nome; }

inline std::string LerArquivo(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string SenhaPfx() { return LerArquivo(Pki("pfx-password.txt")); }

// A fresh folder under the system's temporary folder, removed at the end.
struct PastaTemporaria {
  std::filesystem::path caminho;
  PastaTemporaria() {
    std::string modelo = (std::filesystem::temp_directory_path() / "pravex-sign-XXXXXX").string();
    caminho = mkdtemp(modelo.data());
  }
  ~PastaTemporaria() { std::filesystem::remove_all(caminho); }
  std::string operator/(const std::string& nome) const { return (caminho / nome).string(); }
};

// DFeSSL with the Linux back-ends and the given PFX of the test PKI.
inline void ConfigurarPfx(DFeSSL& ssl, const std::string& pfx) {
  ssl.SSLCryptLib = SSLCryptLib::cryOpenSSL;
  ssl.SSLXmlSignLib = SSLXmlSignLib::xsLibXml2;
  ssl.setArquivoPFX(Pki(pfx));
  ssl.setSenha(SenhaPfx());
}

} // namespace pravex::teste
