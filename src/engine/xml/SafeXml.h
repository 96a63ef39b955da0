#pragma once
// Parsing of untrusted XML (files, network): no network access, no external entities,
// no entity expansion, a size limit. Every parse in the engine goes through here.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>

namespace pravex::xml {

// Documents larger than this are refused before parsing.
inline constexpr std::size_t kMaxDocumentBytes = 64u * 1024u * 1024u;

struct DocFree { void operator()(xmlDoc* d) const { xmlFreeDoc(d); } };
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

// Parses `text`; on failure throws EDFeException with `context` followed by the library's message.
// Blank text nodes are kept so that signed content stays byte-exact.
DocPtr parseUntrusted(std::string_view text, const std::string& context = "Erro ao interpretar o XML: ");
// Same, returning null and filling `error` instead of throwing.
DocPtr tryParseUntrusted(std::string_view text, std::string& error);

// What a parse that builds nothing reports: elements, text, CDATA and the sign of a DOCTYPE.
struct ParseEvents {
  startElementNsSAX2Func start;
  endElementNsSAX2Func end;
  charactersSAXFunc text;
  cdataBlockSAXFunc cdata;
  internalSubsetSAXFunc doctype;
};
struct ParserFree {
  void operator()(xmlParserCtxt* p) const { xmlFreeParserCtxt(p); }
};
using ParserPtr = std::unique_ptr<xmlParserCtxt, ParserFree>;
// A parser of untrusted `text` that only calls `events` with `user`, with the options of every other
// parse: no node is built, no entity or DTD is read. Null over the size limit or without memory.
ParserPtr eventParser(std::string_view text, const ParseEvents& events, void* user);
// Runs it: true when the whole text was read and is well formed (a handler may stop it).
bool readEvents(xmlParserCtxt* parser);

// Text content of a node (empty for null).
std::string content(const xmlNode* node);
// First child element with the local name (any namespace), or null.
xmlNode* child(const xmlNode* parent, std::string_view localName);
// First element with the local name, depth first, among `from`, its descendants and its following siblings.
xmlNode* findFirst(xmlNode* from, std::string_view localName);
// Attribute value (empty when absent).
std::string attribute(const xmlNode* node, const char* name);
// Serializes a node with its subtree, without declaration and without formatting.
std::string serialize(xmlDoc* doc, xmlNode* node);

} // namespace pravex::xml
