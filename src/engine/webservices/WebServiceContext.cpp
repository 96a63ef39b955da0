/*
 * Connects the web-service clients to the engine. It loads the service table once, supplies the
 * client certificate, and waits between calls. Configuration, status, logging and file saving go
 * to the engine's callbacks when those are set, and otherwise fall back to the context's own state
 * or behaviour.
 */
#include "engine/webservices/WebServiceContext.h"

#include "engine/core/DeclaracaoXml.h"
#include "engine/core/EDFeException.h"
#include "engine/ssl/DFeSSLLoaded.h"
#include "engine/webservices/NFeServicosResource.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <chrono>
#include <thread>

namespace pravex::webservices {

namespace fs = std::filesystem;

void EsperarMilissegundos(int ms) {
  // A zero or negative wait returns at once.
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

const ServiceTable& WebServiceContext::Servicos() {
  // The table is loaded only once. Changes to IniServicos or ResourceName after the first call are
  // not seen.
  if (servicos_.Carregado()) return servicos_;
  std::string texto(NFeServicosResource());
  // The built-in text is used unless IniServicos names an existing regular file. A path to a
  // missing file keeps the built-in table without an error.
  if (!Settings.IniServicos.empty() && fs::is_regular_file(Settings.IniServicos)) {
    std::ifstream in(Settings.IniServicos, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    // A file that cannot be opened or read throws here instead of loading an empty or partial
    // table.
    if (!in) throw EDFeException("Erro ao ler o arquivo de serviços " + Settings.IniServicos);
    texto = ss.str();
  }
  servicos_.Carregar(std::move(texto), Settings.ResourceName);
  return servicos_;
}

bool WebServiceContext::CertificadoCliente(ClientCertificate& certificado) {
  // A certificate callback takes precedence over every SSL setting.
  if (Certificado) {
    certificado = Certificado();
    return true;
  }
  if (SSL.ArquivoPFX().empty() && SSL.DadosPFX().empty() && SSL.NumeroSerie().empty() && SSL.URLPFX().empty() &&
      SSL.URIPKCS11().empty())
    return false;
  const DFeSSL::Loaded& c = SSL.CertificadoCarregado();
  // The last field is true only for a tpcA3 certificate.
  certificado = {c.cert, c.key, c.chain, c.tipo == TipoCertificado::tpcA3};
  return true;
}

void WebServiceContext::LerConfiguracao() {
  if (engine_.LerConfiguracao) engine_.LerConfiguracao(Settings);
}

void WebServiceContext::AjustarAguardarConsultaRet(int ms) {
  Settings.AguardarConsultaRet = ms;
  if (engine_.GravarAguardarConsultaRet) engine_.GravarAguardarConsultaRet(ms);
}

StatusNFeEngine WebServiceContext::Status() const { return engine_.Status ? engine_.Status() : status_; }

void WebServiceContext::SetStatus(StatusNFeEngine s) {
  // With an engine setter, status_ is not updated. Status() then also asks the engine, so both
  // calls see the same value.
  if (engine_.SetStatus) return engine_.SetStatus(s);
  status_ = s;
}

bool WebServiceContext::GerarLog(const std::string& mensagem) {
  bool tratado = false;
  // `tratado` starts false; the hook sets it to report that it handled the message.
  if (Hooks.OnGerarLog) Hooks.OnGerarLog(mensagem, tratado);
  return tratado;
}

void WebServiceContext::Gravar(const std::string& nome, const std::string& conteudo) const {
  if (engine_.Gravar) {
    engine_.Gravar(nome, conteudo);
    return;
  }
  if (nome.empty()) throw EDFeException("Nome de arquivo não informado");
  fs::path caminho(nome);
  // A bare file name goes under PathSalvar, or under "Docs" when that is empty. A name that
  // includes a folder is used as given.
  if (!caminho.has_parent_path()) caminho = fs::path(Settings.PathSalvar.empty() ? "Docs" : Settings.PathSalvar) / nome;
  std::string texto = conteudo;
  // Every "<-><->" marker is removed. Each search starts again from the beginning, so a marker
  // formed by joining the text around a removed one is removed too.
  for (auto p = texto.find("<-><->"); p != std::string::npos; p = texto.find("<-><->")) texto.erase(p, 6);
  texto = ComDeclaracaoUTF8(texto);
  try {
    fs::create_directories(caminho.parent_path());
    std::ofstream out(caminho, std::ios::binary | std::ios::trunc);
    out << texto;
    out.close();
    // close() flushes the file, and the state check after it catches write failures. Every failure
    // is rethrown as an EDFeException that starts with "Erro ao salvar.".
    if (!out) throw std::runtime_error("falha ao gravar " + caminho.string());
  } catch (const std::exception& e) {
    throw EDFeException(std::string("Erro ao salvar.\r\n") + e.what());
  }
}

} // namespace pravex::webservices
