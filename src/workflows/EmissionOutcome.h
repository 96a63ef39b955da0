#pragma once
// What a button of the main road, or of the entries' road, hands back to the face that pressed it.
#include <string>

namespace pravex::workflows {

struct EmissionOutcome {
  // A composer's stop, or a send that failed and was recorded on the order (CompositionFailed).
  bool Stopped = false;
  long long OrderId = 0;
  std::string AccessKey;
  // The failure recorded on the order; empty when none was.
  std::string Failure;
  // NFSR_ID of the return record appended; 0 when none was.
  long long ReturnId = 0;
  // The monthly folder the note was stored in.
  int FolderYear = 0, FolderMonth = 0;
  // The note's number and what the authority answered (status code and text, protocol); empty
  // where there was none.
  std::string NoteNumber, CodStatus, DescStatus, Protocol;
  // The issuer's note of entry for an entry of "Entradas": OrderId is then the entry's NFE_ID.
  bool OfEntry = false;
};

} // namespace pravex::workflows
