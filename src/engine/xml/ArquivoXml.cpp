#include "engine/xml/ArquivoXml.h"

#include "engine/core/EDFeException.h"
#include "engine/xml/SafeXml.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace pravex {

std::string LerArquivoXml(const std::string& caminho) {
  std::error_code erro;
  const auto tamanho = std::filesystem::file_size(caminho, erro);
  if (erro) throw EDFeException("Não foi possível ler o arquivo: " + caminho);
  if (tamanho > xml::kMaxDocumentBytes)
    throw EDFeException("Arquivo maior que o limite de " + std::to_string(xml::kMaxDocumentBytes / (1024 * 1024)) +
                        " MB: " + caminho);
  std::ifstream f(caminho, std::ios::binary);
  if (!f) throw EDFeException("Não foi possível ler o arquivo: " + caminho);
  std::string texto((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (texto.compare(0, 3, "\xEF\xBB\xBF") == 0) texto.erase(0, 3);
  return texto;
}

} // namespace pravex
