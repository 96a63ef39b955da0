#pragma once
// "Adicionar nfeProc ao XML": a stored note consulted at the authority and written again with its
// authorization protocol, as "-procNfe.xml" beside the note's file.
#include "workflows/SessionTypes.h"

#include <string>

namespace pravex::workflows {

class ProtocolAttachment {
public:
  explicit ProtocolAttachment(IssuerSession& s) : s_(s) {}

  // A note of "NF-e's de Saídas", and one of "Nf-e's de Entradas": the file written, empty when
  // the operator cancelled the choice of the note. A failed consultation raises.
  std::string btnAdicionarProtNFeClick(const SelectedRow& note);
  std::string AdicionarProtNFeDev(const SelectedRow& note);

  // Run after a cancellation or correction letter of the note was answered and recorded: a failure
  // is told and undoes nothing.
  void AfterEvent(const SelectedRow& note, bool entries);

private:
  std::string Attach(const SelectedRow& note);
  // The note's file: in the monthly folder of its authorization, or the operator's choice.
  std::string LoadNote(const SelectedRow& note);

  IssuerSession& s_;
};

// The file the note with its protocol is written to: the note's file with "-nfe.xml" (any letter
// case) made "-procNfe.xml"; a file named otherwise gives the key + "-procNfe.xml" beside it.
std::string ProcFileName(const std::string& noteFile, const std::string& accessKey);

} // namespace pravex::workflows
