/*
 * Loads one note from a picked file into the engine and later writes it to the note folder. The
 * constructor tries the text-layout reader first and falls back to XML when LoadText returns
 * false. A text load also keeps the note's generated XML, which StoreAt writes instead of copying
 * the file.
 */
#include "workflows/ImportedNote.h"

#include "engine/core/EDFeException.h"
#include "engine/key/ChaveAcesso.h"
#include "engine/txt/NFeRTXT.h"

#include <filesystem>
#include <fstream>

namespace pravex::workflows {

// The engine's note list is emptied first so that notes[0] is the imported note. An empty key
// skips the check-digit test.
ImportedNote::ImportedNote(IssuerSession& s, const std::string& file) : s_(s), file_(file) {
  NotasFiscais& notes = s_.Engine().NotasFiscais();
  notes.Clear();
  if (!LoadText()) LoadXml();
  const std::string key = notes[0].NumID();
  if (!key.empty() && !ValidarChave(key)) throw EDFeException("Chave de acesso inválida: " + key);
}

NFe& ImportedNote::Note() { return s_.Engine().NotasFiscais()[0].NFe; }

bool ImportedNote::LoadText() {
  NFeRTXT reader;
  // Returning false here, for a file the reader cannot load or parse, hands the file to LoadXml.
  // Refusals after this point raise instead.
  if (!reader.CarregarArquivo(file_) || !reader.LerTxt()) return false;
  if (!reader.RegistrosIgnorados().empty()) {
    const auto& first = reader.RegistrosIgnorados().front();
    throw EDFeException("Registro não entendido na linha " + std::to_string(first.linha) + ": " + first.registro);
  }
  // Zero notes raise too, e.g. "O arquivo traz 0 notas; importe uma por vez.".
  if (reader.Notas().size() != 1)
    throw EDFeException("O arquivo traz " + std::to_string(reader.Notas().size()) + " notas; importe uma por vez.");
  NotaFiscal& note = s_.Engine().NotasFiscais().Add();
  note.NFe = std::move(reader.Notas().front());
  generatedXml_ = note.GerarXML();
  return true;
}

void ImportedNote::LoadXml() {
  NotasFiscais& notes = s_.Engine().NotasFiscais();
  // The list is cleared again so that nothing from a failed text read stays in it.
  notes.Clear();
  if (!notes.LoadFromFile(file_) || notes.Count() != 1) throw EDFeException("O arquivo não traz uma NF-e.");
}

bool ImportedNote::StoreAt(const std::string& target) const {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ec);
  // An existing target is left untouched and reported as false.
  if (std::filesystem::exists(target, ec)) return false;
  if (generatedXml_.empty()) return std::filesystem::copy_file(file_, target, ec);
  std::ofstream out(target, std::ios::binary);
  out << generatedXml_;
  out.close();
  // If the stream failed at write or close, the partial file is removed and false is returned.
  if (out) return true;
  std::filesystem::remove(target, ec);
  return false;
}

} // namespace pravex::workflows
