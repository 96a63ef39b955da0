#pragma once
// Validation of NF-e files against their layout's schema while they are parsed, with no tree built.
#include "engine/schema/ListaSchemas.h"

#include <libxml/xmlschemas.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pravex::schema {

// One per thread: it keeps a validation context per schema file and the schema chosen per version,
// while the compiled schemas themselves are shared by every thread.
class StreamingNoteValidator {
public:
  explicit StreamingNoteValidator(std::string pastaSchemas);
  ~StreamingNoteValidator();
  StreamingNoteValidator(const StreamingNoteValidator&) = delete;
  StreamingNoteValidator& operator=(const StreamingNoteValidator&) = delete;

  // Validates the first `NFe` of `xml` (bare or inside an `nfeProc`) against the `Nfe` schema of its
  // `infNFe` version (4.00 when absent). Returns the schema's reasons (CR LF between them), empty when
  // valid, and "NFe não encontrada no XML" when there is no note. Raises EDFeException as the tree
  // path does: kFalhaInterpretarXML and the parser's message for a text that is not well formed or
  // carries a DOCTYPE, and the schema's own faults.
  std::string Validate(std::string_view xml);

  // The same answer through the parsed tree; Validate falls back to it whenever the stream leaves
  // its common road, so that every answer reads as the tree's.
  std::string ValidateTree(std::string_view xml);

  // How many texts Validate handed to the tree.
  std::size_t TreeAnswers() const { return respostasDaArvore_; }

private:
  struct Stream;
  struct SchemaContext;
  std::string SchemaFile(double versao);
  xmlSchemaValidCtxt* ContextFor(double versao);
  std::string FromTree(std::string_view xml);

  std::string pasta_;
  ListaSchemas lista_;
  std::map<long, std::string> arquivoPorVersao_;
  std::map<std::string, std::unique_ptr<SchemaContext>> contextos_;
  std::vector<std::string> mensagens_;
  std::size_t respostasDaArvore_ = 0;
};

} // namespace pravex::schema
