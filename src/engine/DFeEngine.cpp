/*
 * Ties the configuration, the certificate object and the schema list together, and sends every
 * failure through the OnGerarLog hook. GerarException logs first and throws only when no handler
 * claims the message, so a claimed failure becomes a false result. Gravar saves XML by writing a
 * temporary file and renaming it into place.
 */
#include "engine/DFeEngine.h"

#include "engine/core/DeclaracaoXml.h"
#include "engine/core/EDFeException.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace pravex {

DFeEngine::DFeEngine() = default;
DFeEngine::~DFeEngine() = default;

std::string DFeEngine::CNPJCertificado() {
  // When no certificate source is set at all, the CNPJ is empty and the SSL object is never asked.
  if (SSL.ArquivoPFX().empty() && SSL.DadosPFX().empty() && SSL.URLPFX().empty() && SSL.NumeroSerie().empty())
    return {};
  return SSL.CertCNPJ();
}

bool DFeEngine::FazerLog(const std::string& mensagem) {
  bool tratado = false;
  if (OnGerarLog) OnGerarLog(mensagem, tratado);
  return tratado;
}

void DFeEngine::GerarException(const std::string& mensagem) {
  if (!FazerLog("ERRO: " + mensagem)) Lancar(mensagem);
}

void DFeEngine::Lancar(const std::string& mensagem) { throw EDFeException(mensagem); }

bool DFeEngine::Gravar(const std::string& NomeArquivo, const std::string& ConteudoXML, const std::string& pasta) {
  namespace fs = std::filesystem;
  try {
    fs::path caminho(NomeArquivo);
    if (caminho.filename().empty()) throw EDFeException("Nome de arquivo não informado");
    // Only a bare file name is placed under `pasta` or PathSalvar; a name that has a folder keeps
    // it.
    if (!caminho.has_parent_path())
      caminho = fs::path(pasta.empty() ? Configuracoes().Arquivos().PathSalvar() : pasta) / caminho;

    std::string conteudo = ConteudoXML;
    // Every "<-><->" marker is removed. The search resumes at the same position because the erase
    // shifts the rest of the text left.
    for (auto pos = conteudo.find("<-><->"); pos != std::string::npos; pos = conteudo.find("<-><->", pos))
      conteudo.erase(pos, 6);
    conteudo = ComDeclaracaoUTF8(conteudo);

    // Written beside and renamed, so a failure never leaves a half-written document.
    const fs::path temporario = caminho.string() + ".tmp" + std::to_string(::getpid());
    try {
      fs::create_directories(caminho.parent_path());
      {
        std::ofstream saida(temporario, std::ios::binary | std::ios::trunc);
        saida.write(conteudo.data(), static_cast<std::streamsize>(conteudo.size()));
        saida.close();
        if (!saida) throw std::runtime_error("falha ao gravar " + temporario.string());
      }
      fs::rename(temporario, caminho);
    } catch (const std::exception& e) {
      std::error_code ignorado;
      fs::remove(temporario, ignorado);
      // Every failure, filesystem errors included, becomes EDFeException, so the outer handler
      // passes it to GerarException.
      throw EDFeException(std::string("Erro ao salvar.\r\n") + e.what());
    }
    return true;
  } catch (const EDFeException& e) {
    GerarException(e.what());
    return false;
  }
}

std::string DFeEngine::GerarNomeArqSchema(const std::string& nomeSchema, double versao) {
  return schemas_.Localizar(Configuracoes().Arquivos().PathSchemas(), nomeSchema, versao);
}

} // namespace pravex
