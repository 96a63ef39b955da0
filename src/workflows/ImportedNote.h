#pragma once
// The note of a file picked for import, loaded into the engine: a text-layout file through the
// text reader, anything else as XML; and the XML that the note folder keeps of it.
#include "workflows/SessionTypes.h"

#include <string>

namespace pravex::workflows {

class ImportedNote {
public:
  // Empties the engine's notes and loads exactly one from the file; raises with the reason when
  // the file is not one note (an unreadable field or record, a key whose check digit is wrong, a
  // text that is not a note).
  ImportedNote(IssuerSession& s, const std::string& file);

  NFe& Note();
  // Stores the note under `target`, creating its folder, never over an existing file: an XML as it
  // came; a text file as the note's XML (unsigned: the signature stayed with the system that issued
  // it), since the later workflows read the stored note as XML. True when it made the file.
  bool StoreAt(const std::string& target) const;

private:
  bool LoadText();
  void LoadXml();

  IssuerSession& s_;
  std::string file_;
  std::string generatedXml_; // of a text file
};

} // namespace pravex::workflows
