#pragma once
// The note folders the workflows compose beside the program. The names keep the letter case of the
// folder layout ("Arquivos NFe/NFE/…"), since the file system tells cases apart.
#include "engine/config/ConfigTypes.h"

#include <initializer_list>
#include <string>

namespace pravex::workflows {

// "NFE" for NF-e, "NFCE" for NFC-e.
std::string ModelWord(ModeloDF model);
// <base>/Arquivos NFe/NFE/ (NF-e) or <base>/Arquivos NFCe/NFCE/ (NFC-e), with a trailing "/".
std::string ModelNotesFolder(const std::string& base, ModeloDF model);
// The sub-folders of generated-but-unsent and of authorized notes.
std::string InProcessingFolder(const std::string& base, ModeloDF model);  // …/emProcessamento/
std::string AuthorizedFolder(const std::string& base, ModeloDF model);    // …/Autorizadas/
// The monthly folder "yyyymm" under a note folder.
std::string MonthlyFolder(const std::string& notesFolder, int year, int month);
// key + "-nfe.xml", the name the engine gives a note.
std::string NoteFileName(const std::string& accessKey);
// The name the engine gives an event of a note: type code ("110111", "110110"), key, the
// sequence in two digits at least and "-procEventoNFe.xml".
std::string EventFileName(const std::string& typeCode, const std::string& accessKey, int sequence);
// A month of the monthly folders; a year of 0 when unknown.
struct FolderMonth {
  int year = 0, month = 0;
};
// The stored file of an event under the event folder, looked for in the months given in order —
// first the month the engine stored it in, the one of the event's registration; empty when none.
std::string StoredEventFile(const std::string& eventsFolder, const std::string& fileName,
                            std::initializer_list<FolderMonth> months);
// The file when it exists; else a file of the same name in another letter case in the same folder
// (files copied from the program's Windows installations); else empty.
std::string ExistingFile(const std::string& path);

} // namespace pravex::workflows
