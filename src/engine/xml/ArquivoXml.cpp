/*
 * Reads an XML file from disk and normalizes its bytes to UTF-8. The source encoding comes, in
 * this order, from UTF-16 "<?" bytes, a byte-order mark, the declared encoding, and finally the
 * bytes themselves. LerArquivoXml checks the size before reading and wraps any conversion error
 * with the path. XmlEmUtf8 does the conversion and rewrites the declaration.
 */
#include "engine/xml/ArquivoXml.h"

#include "engine/core/Codificacao.h"
#include "engine/core/DeclaracaoXml.h"
#include "engine/core/EDFeException.h"
#include "engine/xml/SafeXml.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace pravex {

std::string XmlEmUtf8(std::string_view bytes) {
  // a byte-order mark, or "<?" written in UTF-16, tells the encoding before any declaration does
  const bool marcado =
      bytes.substr(0, 3) == "\xEF\xBB\xBF" || bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF";
  std::string texto;
  // UTF-16 without a byte-order mark is recognized from "<?" itself: "<\0?\0" is little-endian and
  // "\0<\0?" is big-endian. DeUtf16 is told which one by whether the first byte is zero.
  if (bytes.substr(0, 4) == std::string_view("<\0?\0", 4) || bytes.substr(0, 4) == std::string_view("\0<\0?", 4)) {
    texto = DeUtf16(bytes, bytes[0] == '\0');
  } else if (marcado) {
    texto = TextoEmUtf8(bytes);
  } else {
    const std::string codificacao = CodificacaoDeclarada(bytes);
    texto = codificacao.empty() ? TextoEmUtf8(bytes) : TextoNaCodificacao(bytes, codificacao);
  }
  // the declaration then says what the text is; one that already says UTF-8 stays byte for byte
  return TemDeclaracaoXml(texto) ? ComDeclaracaoUTF8(texto) : texto;
}

std::string LerArquivoXml(const std::string& caminho) {
  std::error_code erro;
  // The size comes from the file system first, so an oversized file is refused without being
  // loaded into memory.
  const auto tamanho = std::filesystem::file_size(caminho, erro);
  if (erro) throw EDFeException("Não foi possível ler o arquivo: " + caminho);
  if (tamanho > xml::kMaxDocumentBytes)
    throw EDFeException("Arquivo maior que o limite de " + std::to_string(xml::kMaxDocumentBytes / (1024 * 1024)) +
                        " MB: " + caminho);
  std::ifstream f(caminho, std::ios::binary);
  if (!f) throw EDFeException("Não foi possível ler o arquivo: " + caminho);
  const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  try {
    return XmlEmUtf8(bytes);
  } catch (const EDFeException& e) {
    throw EDFeException("Arquivo XML inválido, " + caminho + ": " + e.what());
  }
}

} // namespace pravex
