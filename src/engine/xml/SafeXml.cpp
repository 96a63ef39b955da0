/*
 * A guarded libxml2 front end that every parse of outside XML goes through. Whole documents pass a
 * size check, are parsed with one shared option set, and are refused when they have no root
 * element or carry a DOCTYPE. Callers get either an owning DocPtr or, through eventParser and
 * readEvents, a parser that only fires their callbacks. The remaining helpers read elements, text
 * and attributes from a parsed tree and serialize a subtree back to text.
 */
#include "engine/xml/SafeXml.h"

#include "engine/core/EDFeException.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlsave.h>

namespace pravex::xml {
namespace {

// No DTD loading, no entity substitution, no network; huge text nodes still bounded by kMaxDocumentBytes.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR;

// Turns the context's last recorded error into a message: trailing newlines and blanks are
// trimmed, and the line number is appended.
std::string lastError(xmlParserCtxt* ctxt) {
  const xmlError* err = xmlCtxtGetLastError(ctxt);
  // A failure that recorded no message still gets a fixed text, so the caller's error is never
  // empty.
  if (!err || !err->message) return "documento XML inválido";
  std::string msg = err->message;
  while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
  return msg + " (linha " + std::to_string(err->line) + ")";
}

} // namespace

// The size is checked first, so an oversized text never reaches libxml2.
DocPtr tryParseUntrusted(std::string_view text, std::string& error) {
  if (text.size() > kMaxDocumentBytes) {
    error = "documento XML maior que o limite de " + std::to_string(kMaxDocumentBytes / (1024 * 1024)) + " MB";
    return nullptr;
  }
  // The context is owned by the unique_ptr and freed on every return path, including the early
  // ones.
  std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> ctxt(xmlNewParserCtxt(), xmlFreeParserCtxt);
  if (!ctxt) {
    error = "sem memória para interpretar o XML";
    return nullptr;
  }
  // The cast to int is safe because text.size() is at most kMaxDocumentBytes, which is 64 MB.
  DocPtr doc(xmlCtxtReadMemory(ctxt.get(), text.data(), static_cast<int>(text.size()), nullptr, nullptr, kParseOptions));
  // A parse that yields no root element counts as a failure too.
  if (!doc || !xmlDocGetRootElement(doc.get())) {
    error = lastError(ctxt.get());
    return nullptr;
  }
  // A DOCTYPE may declare entities; they are never expanded, but a document carrying one is not an NF-e.
  if (doc->intSubset || doc->extSubset) {
    error = "documento XML com DOCTYPE não é aceito";
    return nullptr;
  }
  return doc;
}

DocPtr parseUntrusted(std::string_view text, const std::string& context) {
  std::string error;
  DocPtr doc = tryParseUntrusted(text, error);
  if (!doc) throw EDFeException(context + error);
  return doc;
}

// The same size limit applies here, and the caller gets null just as it does for a lack of memory.
ParserPtr eventParser(std::string_view text, const ParseEvents& events, void* user) {
  if (text.size() > kMaxDocumentBytes) return nullptr;
  ParserPtr parser(xmlCreateMemoryParserCtxt(text.data(), static_cast<int>(text.size())));
  if (!parser) return nullptr;
  xmlSAXHandler sax{};
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = events.start;
  sax.endElementNs = events.end;
  sax.characters = events.text;
  sax.ignorableWhitespace = events.text;
  sax.cdataBlock = events.cdata;
  sax.internalSubset = events.doctype;
  sax.externalSubset = events.doctype;
  *parser->sax = sax;
  parser->userData = user;
  xmlCtxtUseOptions(parser.get(), kParseOptions);
  return parser;
}

bool readEvents(xmlParserCtxt* parser) { return xmlParseDocument(parser) == 0 && parser->wellFormed; }

std::string content(const xmlNode* node) {
  if (!node) return {};
  xmlChar* c = xmlNodeGetContent(node);
  std::string out = c ? reinterpret_cast<const char*>(c) : "";
  xmlFree(c);
  return out;
}

xmlNode* child(const xmlNode* parent, std::string_view localName) {
  if (!parent) return nullptr;
  for (xmlNode* n = parent->children; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE && localName == reinterpret_cast<const char*>(n->name)) return n;
  return nullptr;
}

xmlNode* findFirst(xmlNode* from, std::string_view localName) {
  for (xmlNode* n = from; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    if (localName == reinterpret_cast<const char*>(n->name)) return n;
    // The search goes depth first, and its recursion is as deep as the element nesting.
    if (xmlNode* found = findFirst(n->children, localName)) return found;
  }
  return nullptr;
}

std::string attribute(const xmlNode* node, const char* name) {
  if (!node) return {};
  xmlChar* v = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  std::string out = v ? reinterpret_cast<const char*>(v) : "";
  xmlFree(v);
  return out;
}

std::string serialize(xmlDoc* doc, xmlNode* node) {
  std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buf(xmlBufferCreate(), xmlBufferFree);
  // A level of 0 and format 0 write the subtree without indentation and without an XML
  // declaration.
  xmlNodeDump(buf.get(), doc, node, 0, 0);
  return std::string(reinterpret_cast<const char*>(xmlBufferContent(buf.get())), xmlBufferLength(buf.get()));
}

} // namespace pravex::xml
