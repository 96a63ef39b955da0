/*
 * Keeps a folder of PEM files, each holding an A1 certificate, its chain and its unencrypted
 * private key, named by serial and thumbprint. Importar opens a PFX, writes its parts as PEM into
 * secure memory and saves them atomically into a folder readable only by the owner. Carregar finds
 * a file by serial, reads it into secure memory and checks that the key matches the certificate.
 * Listar reads only the certificates, for display. PastaPadrao gives the usual folder.
 */
#include "engine/certificates/DFeCertStore.h"

#include "engine/core/EDFeException.h"
#include "engine/ssl/DFeOpenSSL.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace pravex {
namespace {

using BioPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;

// Secure-heap memory BIO: cleared when freed, since it holds the private key.
// Resetting it rewinds instead of clearing, so the file can be read twice (certificates, then the key).
BioPtr NovoBioSeguro() {
  // The secure-heap BIO is cleansed when it is freed, so the key bytes do not linger in ordinary
  // memory.
  BioPtr bio(BIO_new(BIO_s_secmem()), BIO_free);
  BIO_set_flags(bio.get(), BIO_FLAGS_NONCLEAR_RST);
  return bio;
}

// A key file is never encrypted; refuse to ask anyone for a pass phrase.
int SemSenha(char*, int, int, void*) { return 0; }

[[noreturn]] void FalhaStore(const std::string& acao, const std::string& caminho) {
  // The message includes strerror(errno), so errno must hold the cause when this is called;
  // GravarAtomico restores it before calling.
  throw EDFeException("Falha ao " + acao + " " + caminho + ": " + std::strerror(errno));
}

void CriarPastaPrivada(const std::string& pasta) {
  std::error_code ec;
  fs::create_directories(pasta, ec);
  if (ec) throw EDFeException("Falha ao criar a pasta de certificados " + pasta + ": " + ec.message());
  struct stat st{};
  if (stat(pasta.c_str(), &st) != 0) FalhaStore("acessar a pasta", pasta);
  // When any group or other permission bit is set, the mode becomes 0700, which also tightens a
  // folder that already existed.
  if ((st.st_mode & 077) != 0 && chmod(pasta.c_str(), 0700) != 0) FalhaStore("proteger a pasta", pasta);
}

// Temporary file (0600) in the same folder, flushed, then renamed over the final name.
void GravarAtomico(const std::string& destino, BIO* conteudo) {
  std::string modelo = destino + ".XXXXXX";
  // mkstemp replaces the XXXXXX and creates the file exclusively, so no existing file is opened.
  const int fd = mkstemp(modelo.data());
  if (fd < 0) FalhaStore("criar", modelo);
  char* data = nullptr;
  long restante = BIO_get_mem_data(conteudo, &data);
  // Permissions are set to 0600 before any key byte is written.
  bool ok = fchmod(fd, 0600) == 0;
  while (ok && restante > 0) {
    const ssize_t n = write(fd, data, static_cast<std::size_t>(restante));
    // A write interrupted by a signal is retried; any other short write continues from where it
    // stopped.
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    data += n;
    restante -= n;
  }
  ok = ok && fsync(fd) == 0;
  // errno is saved before close, so close cannot overwrite the cause of a write or fsync failure.
  const int erroEscrita = errno;
  close(fd);
  if (!ok || rename(modelo.c_str(), destino.c_str()) != 0) {
    // On a write failure the saved errno is reported; on a rename failure, rename's own errno.
    const int erro = ok ? errno : erroEscrita;
    unlink(modelo.c_str());
    errno = erro;
    FalhaStore("gravar", destino);
  }
  // Syncing the folder makes the rename itself durable; if the folder cannot be opened, this step
  // is skipped.
  const int dir = open(fs::path(destino).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
}

BioPtr LerArquivo(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  if (!in) FalhaStore("ler", caminho);
  BioPtr bio = NovoBioSeguro();
  char buf[4096];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) BIO_write(bio.get(), buf, static_cast<int>(in.gcount()));
  // The stack buffer held key bytes and is cleansed before returning.
  OPENSSL_cleanse(buf, sizeof buf);
  return bio;
}

} // namespace

std::string DFeCertStore::PastaPadrao() {
  // The lookup order is PRAVEXNFE_CERT_STORE, then XDG_DATA_HOME, then HOME/.local/share, then the
  // current folder.
  if (const char* p = std::getenv("PRAVEXNFE_CERT_STORE"); p && *p) return p;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return (fs::path(x) / "pravexnfe" / "certificados").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : ".") / ".local" / "share" / "pravexnfe" / "certificados").string();
}

std::string DFeCertStore::NormalizarNumeroSerie(std::string_view numeroSerie) {
  std::string out;
  // Blanks are removed and letters uppercased: "ab 12 cd" becomes "AB12CD".
  for (char c : numeroSerie)
    if (!std::isspace(static_cast<unsigned char>(c))) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

DFeCertStore::DFeCertStore(std::string pasta) : pasta_(std::move(pasta)) {}

std::string DFeCertStore::Arquivo(const std::string& serie) const {
  // Only a hexadecimal serial can name a file of the store (no path from outside).
  if (serie.empty() || !std::all_of(serie.begin(), serie.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
    return {};
  std::error_code ec;
  std::vector<std::string> candidatos;
  for (const auto& e : fs::directory_iterator(pasta_, ec)) {
    const std::string nome = e.path().filename().string();
    // Matches files named "SERIE_…pem"; when several match, the first in sorted order wins.
    if (nome.size() > serie.size() + 1 && nome.compare(0, serie.size() + 1, serie + "_") == 0 && e.path().extension() == ".pem")
      candidatos.push_back(e.path().string());
  }
  std::sort(candidatos.begin(), candidatos.end());
  return candidatos.empty() ? std::string() : candidatos.front();
}

std::vector<DadosCertificado> DFeCertStore::Listar() const {
  std::vector<std::string> arquivos;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(pasta_, ec))
    if (e.path().extension() == ".pem") arquivos.push_back(e.path().string());
  std::sort(arquivos.begin(), arquivos.end());
  std::vector<DadosCertificado> lista;
  for (const auto& arquivo : arquivos) {
    // Only the certificate is read for the list; a file that holds none is not an entry of the store.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_file(arquivo.c_str(), "r"), BIO_free);
    openssl::X509Ptr cert(bio ? PEM_read_bio_X509(bio.get(), nullptr, SemSenha, nullptr) : nullptr);
    // The error queue is emptied, so a failed read does not leave a stale OpenSSL error behind for
    // later calls.
    ERR_clear_error();
    if (cert) lista.push_back(openssl::LerDadosCertificado(cert.get(), TipoCertificado::tpcA1));
  }
  return lista;
}

std::unique_ptr<DFeSSL::Loaded> DFeCertStore::Carregar(std::string_view numeroSerie) const {
  const std::string serie = NormalizarNumeroSerie(numeroSerie);
  const std::string arquivo = Arquivo(serie);
  if (arquivo.empty()) throw EDFeException("Certificado Série: \"" + serie + "\", não encontrado!");
  BioPtr bio = LerArquivo(arquivo);
  auto loaded = std::make_unique<DFeSSL::Loaded>();
  // The first PEM certificate is the holder's own; every one after it goes into the chain.
  loaded->cert = PEM_read_bio_X509(bio.get(), nullptr, SemSenha, nullptr);
  loaded->chain = sk_X509_new_null();
  while (X509* ca = PEM_read_bio_X509(bio.get(), nullptr, SemSenha, nullptr)) sk_X509_push(loaded->chain, ca);
  ERR_clear_error();
  // The BIO_FLAGS_NONCLEAR_RST flag makes this reset rewind the data, so the key is read from the
  // start of the file.
  BIO_reset(bio.get());
  loaded->key = PEM_read_bio_PrivateKey(bio.get(), nullptr, SemSenha, nullptr);
  ERR_clear_error();
  // The file is rejected when the certificate or key is missing, or when the key does not match
  // the certificate.
  if (!loaded->cert || !loaded->key || X509_check_private_key(loaded->cert, loaded->key) != 1) {
    ERR_clear_error();
    throw EDFeException("Certificado Série: \"" + serie + "\", sem Chave Privada válida em " + arquivo);
  }
  loaded->tipo = TipoCertificado::tpcA1;
  return loaded;
}

DadosCertificado DFeCertStore::Importar(std::string_view pfx, const std::string& senha) {
  const auto loaded = openssl::CarregarPFX(pfx, senha);
  DadosCertificado dados = openssl::LerDadosCertificado(loaded->cert, TipoCertificado::tpcA1);
  BioPtr conteudo = NovoBioSeguro();
  bool ok = PEM_write_bio_X509(conteudo.get(), loaded->cert) == 1;
  for (int i = 0; ok && i < sk_X509_num(loaded->chain); ++i)
    ok = PEM_write_bio_X509(conteudo.get(), sk_X509_value(loaded->chain, i)) == 1;
  // The private key is written without a cipher, which is why reading it never needs a pass
  // phrase.
  ok = ok && PEM_write_bio_PrivateKey(conteudo.get(), loaded->key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  if (!ok) {
    ERR_clear_error();
    throw EDFeException("Falha ao preparar o certificado para a pasta de certificados");
  }
  CriarPastaPrivada(pasta_);
  // The name "serial_thumbprint.pem" starts with the prefix that Arquivo searches for.
  GravarAtomico((fs::path(pasta_) / (dados.NumeroSerie + "_" + dados.ThumbPrint + ".pem")).string(), conteudo.get());
  return dados;
}

} // namespace pravex
