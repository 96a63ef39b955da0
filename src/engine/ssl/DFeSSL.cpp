#include "engine/ssl/DFeSSL.h"
#include "engine/ssl/DFeSSLLoaded.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <openssl/crypto.h>

namespace pravex {
namespace {

// Per-assignment key from the time of day ("hhnnsszzz"), as the password is held scrambled.
std::string timeOfDayKey() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d%03d", tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

std::string xorWith(const std::string& text, const std::string& key) {
  std::string out = text;
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ key[i % key.size()] ^ 0x5A);
  return out;
}

void wipe(std::string& s) {
  if (!s.empty()) OPENSSL_cleanse(s.data(), s.size());
  s.clear();
}

} // namespace

DFeSSL::DFeSSL() = default;

DFeSSL::~DFeSSL() {
  DescarregarCertificado();
  wipe(SenhaScrambled_);
}

void DFeSSL::setArquivoPFX(const std::string& v) {
  if (v == ArquivoPFX_) return;
  ArquivoPFX_ = v;
  if (!v.empty()) { NumeroSerie_.clear(); wipe(DadosPFX_); }
  DescarregarCertificado();
}

void DFeSSL::setDadosPFX(const std::string& v) {
  if (v == DadosPFX_) return;
  wipe(DadosPFX_);
  DadosPFX_ = v;
  if (!v.empty()) { ArquivoPFX_.clear(); URLPFX_.clear(); NumeroSerie_.clear(); }
  DescarregarCertificado();
}

void DFeSSL::setURLPFX(const std::string& v) {
  if (v == URLPFX_) return;
  URLPFX_ = v;
  DescarregarCertificado();
}

void DFeSSL::setNumeroSerie(const std::string& v) {
  if (v == NumeroSerie_) return;
  NumeroSerie_ = v;
  if (!v.empty()) { ArquivoPFX_.clear(); wipe(DadosPFX_); URLPFX_.clear(); }
  DescarregarCertificado();
}

void DFeSSL::setSenha(const std::string& v) {
  if (v == Senha()) return;
  wipe(SenhaScrambled_);
  SenhaKey_ = timeOfDayKey();
  SenhaScrambled_ = xorWith(v, SenhaKey_);
  DescarregarCertificado();
}

std::string DFeSSL::Senha() const {
  return SenhaScrambled_.empty() ? std::string() : xorWith(SenhaScrambled_, SenhaKey_);
}

} // namespace pravex

namespace pravex {

void DFeSSL::DescarregarCertificado() {
  delete loaded_;
  loaded_ = nullptr;
}

bool DFeSSL::CertificadoLido() const { return loaded_ != nullptr && loaded_->cert != nullptr; }

} // namespace pravex
