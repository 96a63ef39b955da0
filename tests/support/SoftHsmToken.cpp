/*
 * Builds, once per process, a SoftHSM2 store in a fresh temporary folder. It creates two tokens
 * with softhsm2-util, openssl and pkcs11-tool, then edits the second token's file on disk so that
 * its user PIN reads as locked. The constructor sets SOFTHSM2_CONF before it creates any token, so
 * every tool it runs works on this store. The folder is removed when the static instance is
 * destroyed at process exit.
 */
#include "support/SoftHsmToken.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace pravex::teste {
namespace {

std::string Pki(const std::string& nome) { return std::string(PRAVEX_TEST_PKI_DIR) + "/" + nome; }

// Output is discarded, and a nonzero exit throws with the command's text, which aborts the
// constructor.
void Executar(const std::string& comando) {
  if (std::system((comando + " >/dev/null 2>&1").c_str()) != 0)
    throw std::runtime_error("SoftHsmToken: falhou: " + comando);
}

std::string Aspas(const std::string& s) { return "'" + s + "'"; }

// A token with `nome`'s key (sensitive, not extractable) and certificate of the test PKI, under id 01.
void CriarToken(const std::filesystem::path& pasta, const std::string& rotulo, const std::string& nome) {
  const std::string pin = SoftHsmToken::Pin();
  // --free takes the first empty slot; afterwards the tokens are found by their label.
  Executar("softhsm2-util --init-token --free --label " + Aspas(rotulo) + " --pin " + pin + " --so-pin 87654321");
  const std::string chave = (pasta / (nome + ".key.der")).string(), cert = (pasta / (nome + ".der")).string();
  // pkcs11-tool is given DER files, so the PEM key and certificate of the test PKI are converted
  // first.
  Executar("openssl pkey -in " + Aspas(Pki(nome + ".key")) + " -outform DER -out " + Aspas(chave));
  Executar("openssl x509 -in " + Aspas(Pki(nome + ".pem")) + " -outform DER -out " + Aspas(cert));
  const std::string tool = "pkcs11-tool --module " + SoftHsmToken::Modulo() + " --token-label " + Aspas(rotulo) +
                           " --login --pin " + pin + " --id 01 --label " + nome;
  // The key and the certificate share id 01 and the label `nome`, which is what the object= part
  // of Uri() and UriBloqueado() names.
  Executar(tool + " --write-object " + Aspas(chave) + " --type privkey --usage-sign --sensitive");
  Executar(tool + " --write-object " + Aspas(cert) + " --type cert");
  // Only the DER copy of the key is removed; the DER certificate stays in the folder.
  std::filesystem::remove(chave);
}

// SoftHSM2 never blocks a PIN itself: set CKF_USER_PIN_LOCKED in the token's flags, as a card does after
// too many wrong PINs. The flags are the ulong attribute 0x8000534B of the token file (big-endian).
void BloquearPin(const std::filesystem::path& tokens, const std::string& rotulo) {
  // The first token.object whose raw bytes contain the label is the one edited.
  for (const auto& dir : std::filesystem::directory_iterator(tokens)) {
    const auto arquivo = dir.path() / "token.object";
    std::ifstream in(arquivo, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    if (b.find(rotulo) == std::string::npos) continue;
    const std::string marca("\0\0\0\0\x80\0\x53\x4b\0\0\0\0\0\0\0\x02", 16);
    const auto k = b.find(marca);
    if (k == std::string::npos) throw std::runtime_error("SoftHsmToken: flags do token não encontradas");
    // The OR keeps the token's other flag bits and sets only the locked bit.
    b[k + 16 + 5] = static_cast<char>(b[k + 16 + 5] | 0x04); // 0x00040000
    // The whole file is rewritten with the same length, with only that one byte changed.
    std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << b;
    return;
  }
  throw std::runtime_error("SoftHsmToken: token " + rotulo + " não encontrado");
}

} // namespace

const SoftHsmToken& SoftHsmToken::Compartilhado() {
  // A function-local static: it is built on the first call and destroyed at process exit.
  static SoftHsmToken token;
  return token;
}

SoftHsmToken::SoftHsmToken() {
  std::string modelo = (std::filesystem::temp_directory_path() / "pravex-softhsm-XXXXXX").string();
  pasta_ = mkdtemp(modelo.data());
  std::filesystem::create_directory(pasta_ / "tokens");
  const std::string conf = (pasta_ / "softhsm2.conf").string();
  std::ofstream(conf) << "directories.tokendir = " << (pasta_ / "tokens").string()
                      << "\nobjectstore.backend = file\nlog.level = ERROR\n";
  // Overwrite is 1, so any SOFTHSM2_CONF already set is replaced; this has to happen before
  // CriarToken so that the tools use this store.
  setenv("SOFTHSM2_CONF", conf.c_str(), 1);
  CriarToken(pasta_, "Empresa A3", "empresa");
  CriarToken(pasta_, "Bloqueado A3", "filial");
  // This must follow CriarToken, because it edits the file that pkcs11-tool wrote for that token.
  BloquearPin(pasta_ / "tokens", "Bloqueado A3");
}

SoftHsmToken::~SoftHsmToken() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(pasta_, ec);
}

} // namespace pravex::teste
