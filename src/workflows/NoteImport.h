#pragma once
// "IMPORTAR TXT/XML" of "Saídas" and "Entradas": a note authorized elsewhere (or whose return record
// was lost), read from its XML or text-layout file, linked to an order or entry note by a new
// return record and stored in the monthly note folder, so that it is listed, printed, e-mailed,
// corrected and cancelled like a note the program issued.
#include "workflows/SessionTypes.h"

#include <string>

namespace pravex::workflows {

class ImportedNote;

class NoteImport {
public:
  explicit NoteImport(IssuerSession& s) : s_(s) {}

  // The new NFSR_ID; 0 when the import stopped at a message or a cancelled prompt. A typed answer
  // that is refused is asked again; database failures raise, with nothing written.
  long long btnImpXMLClick(const SelectedRow& order);         // "Saídas"
  long long btnImpXmlEntradasClick(const SelectedRow& entry); // "Entradas"

  // The two buttons differ only in the lists they serve and the column that links the record.
  struct Side {
    List orders;
    List notes;
    Page notesPage;
    const char* linkColumn; // NFSR_FKNFS_ID or NFSR_FKNFE_ID
    bool entries;
  };

private:
  long long Import(const Side& side, const SelectedRow& row);
  long long ChosenOrderId(const ListRow& row);
  std::string ChosenFile();
  long long Record(const Side& side, ImportedNote& imported, long long orderId);

  IssuerSession& s_;
};

} // namespace pravex::workflows
