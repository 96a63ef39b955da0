/*
 * Keeps an ordered list of notes held through unique pointers, so references returned by Add and
 * Items stay valid as more notes are added. Loading splits an XML text into one note per NFe,
 * nfeProc or procNFe wrapper and reads each through the note's LerXML, optionally regenerating it;
 * loading from a file also stamps the new notes with the file path. The batch operations walk the
 * notes in order, and the ones returning bool stop at the first note that fails.
 */
#include "engine/documents/NotasFiscais.h"

#include "engine/NFeEngine.h"
#include "engine/core/DeclaracaoXml.h"
#include "engine/core/EDFeException.h"
#include "engine/xml/ArquivoXml.h"

#include <array>
#include <filesystem>

namespace pravex {
namespace {

// Trims blanks, tabs and line breaks from both ends; an empty or all-blank text gives an empty
// string.
std::string Aparado(const std::string& s) {
  const auto inicio = s.find_first_not_of(" \t\r\n");
  if (inicio == std::string::npos) return {};
  return s.substr(inicio, s.find_last_not_of(" \t\r\n") - inicio + 1);
}

// Position of an opening tag `<nome` followed by a blank, ">" or "/" (so "<NFe" is not "<NFeX").
std::size_t AchaAbertura(const std::string& texto, const std::string& nome, std::size_t de = 0) {
  for (auto pos = texto.find("<" + nome, de); pos != std::string::npos; pos = texto.find("<" + nome, pos + 1)) {
    // The character right after the name; a name at the very end of the text reads as '\0' and is
    // not taken.
    const char seguinte = pos + nome.size() + 1 < texto.size() ? texto[pos + nome.size() + 1] : '\0';
    if (seguinte == ' ' || seguinte == '>' || seguinte == '/' || seguinte == '\t' || seguinte == '\r' || seguinte == '\n')
      return pos;
  }
  return std::string::npos;
}

} // namespace

NotaFiscal& NotasFiscais::Add() {
  itens_.push_back(std::make_unique<NotaFiscal>(*this));
  return *itens_.back();
}

void NotasFiscais::GerarNFe() {
  for (auto& nota : itens_) nota->GerarXML();
}

bool NotasFiscais::Validar() {
  for (auto& nota : itens_)
    if (!nota->Validar()) return false;
  return true;
}

bool NotasFiscais::LoadFromFile(const std::string& CaminhoArquivo, bool AGerarNFe) {
  std::string texto;
  try {
    texto = RemoverBOM(LerArquivoXml(CaminhoArquivo));
  } catch (const EDFeException& e) {
    // A read failure is handed to the engine's GerarException, and the load returns false without
    // touching the collection.
    engine_.GerarException(e.what());
    return false;
  }
  if (!TemDeclaracaoXml(texto)) texto = std::string(kDeclaracaoUTF8) + texto;

  // Only notes added by this load get the file name; earlier ones keep theirs. The result is true
  // whenever the collection is non-empty, even if this file added nothing.
  const int antes = Count();
  const bool carregou = LoadFromString(texto, AGerarNFe);
  for (int i = antes; i < Count(); ++i) Items(i).NomeArq = CaminhoArquivo;
  return carregou;
}

bool NotasFiscais::LoadFromString(const std::string& AXMLString, bool AGerarNFe) {
  std::string resto = RemoverDeclaracaoXml(RemoverBOM(AXMLString));
  // Each document is the first wrapper that opens in what is left: a protocol-bearing nfeProc
  // (or the older procNFe) or a bare NFe, so files mixing both lose none.
  struct Envelope { const char* abertura; const char* fechamento; };
  constexpr std::array<Envelope, 3> kEnvelopes = {{{"nfeProc", "</nfeProc>"}, {"procNFe", "</procNFe>"},
                                                   {"NFe", "</NFe>"}}};
  // Each pass picks, among the three wrappers, the earliest opening that has its closing after it.
  // An nfeProc wrapping an NFe is therefore taken whole, because its opening comes first. When no
  // wrapper qualifies the loop stops, so a stray closing tag cannot keep it running.
  while (resto.find("</NFe>") != std::string::npos) {
    std::size_t inicio = std::string::npos, fim = std::string::npos;
    for (const Envelope& e : kEnvelopes) {
      const std::size_t pos = AchaAbertura(resto, e.abertura);
      if (pos == std::string::npos || pos >= inicio) continue;
      const std::size_t fecha = resto.find(e.fechamento, pos);
      if (fecha == std::string::npos) continue;
      inicio = pos;
      fim = fecha + std::char_traits<char>::length(e.fechamento);
    }
    if (inicio == std::string::npos) break;

    NotaFiscal& nota = Add();
    nota.LerXML(resto.substr(inicio, fim - inicio));
    if (AGerarNFe) nota.GerarXML();
    // Drops the consumed document and any blanks before the next one.
    resto = Aparado(resto.substr(fim));
  }
  return Count() > 0;
}

bool NotasFiscais::GravarXML(const std::string& APathNomeArquivo) {
  // The path is split into a file name and a folder, and every note receives the same pair; the
  // default empty path gives both empty.
  const std::filesystem::path caminho(APathNomeArquivo);
  const std::string nome = caminho.filename().string();
  const std::string pasta = caminho.parent_path().string();
  for (auto& nota : itens_)
    if (!nota->GravarXML(nome, pasta)) return false;
  return true;
}

void NotasFiscais::Imprimir() {
  for (auto& nota : itens_) nota->Imprimir();
}

void NotasFiscais::ImprimirPDF() {
  for (auto& nota : itens_) nota->ImprimirPDF();
}

} // namespace pravex
