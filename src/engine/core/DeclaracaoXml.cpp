/*
 * Finds, reads and replaces the XML declaration at the start of a text. Every public function
 * except RemoverBOM goes through FimDaDeclaracao, which accepts a declaration only as the first
 * non-blank content. A byte-order mark must therefore be stripped with RemoverBOM before the
 * others can see a declaration.
 */
#include "engine/core/DeclaracaoXml.h"

#include "engine/core/Codificacao.h"

namespace pravex {
namespace {

std::size_t InicioDoConteudo(std::string_view texto) {
  const auto pos = texto.find_first_not_of(" \t\r\n");
  return pos == std::string_view::npos ? texto.size() : pos;
}

// End of the leading declaration, or npos when the text has none.
std::size_t FimDaDeclaracao(std::string_view texto) {
  const std::size_t inicio = InicioDoConteudo(texto);
  if (texto.substr(inicio, 5) != "<?xml") return std::string_view::npos;
  const auto fim = texto.find("?>", inicio);
  return fim == std::string_view::npos ? std::string_view::npos : fim + 2;
}

} // namespace

std::string RemoverBOM(std::string_view texto) {
  if (texto.substr(0, 3) == "\xEF\xBB\xBF") texto.remove_prefix(3);
  return std::string(texto);
}

bool TemDeclaracaoXml(std::string_view texto) { return FimDaDeclaracao(texto) != std::string_view::npos; }

std::string RemoverDeclaracaoXml(std::string_view texto) {
  const std::size_t fim = FimDaDeclaracao(texto);
  if (fim == std::string_view::npos) return std::string(texto);
  texto.remove_prefix(fim);
  return std::string(texto.substr(InicioDoConteudo(texto)));
}

std::string CodificacaoDeclarada(std::string_view texto) {
  const std::size_t fim = FimDaDeclaracao(texto);
  if (fim == std::string_view::npos) return {};
  const std::string_view declaracao = texto.substr(0, fim);
  const std::size_t nome = declaracao.find("encoding");
  if (nome == std::string_view::npos) return {};
  // Skips the eight letters of "encoding" and any blanks after them, then requires '='.
  std::size_t p = declaracao.find_first_not_of(" \t\r\n", nome + 8);
  if (p == std::string_view::npos || declaracao[p] != '=') return {};
  p = declaracao.find_first_not_of(" \t\r\n", p + 1);
  if (p == std::string_view::npos || (declaracao[p] != '"' && declaracao[p] != '\'')) return {};
  // The value ends at the same kind of quote that opened it: encoding='ISO-8859-1' gives
  // ISO-8859-1.
  const std::size_t fecha = declaracao.find(declaracao[p], p + 1);
  if (fecha == std::string_view::npos) return {};
  return std::string(declaracao.substr(p + 1, fecha - p - 1));
}

std::string ComDeclaracaoUTF8(std::string_view texto) {
  // A declaration whose encoding passes EhNomeUtf8 is kept as is. Otherwise any declaration and
  // the blanks after it are dropped, and kDeclaracaoUTF8 is put in front.
  if (TemDeclaracaoXml(texto) && EhNomeUtf8(CodificacaoDeclarada(texto))) return std::string(texto);
  return std::string(kDeclaracaoUTF8) + RemoverDeclaracaoXml(texto);
}

} // namespace pravex
