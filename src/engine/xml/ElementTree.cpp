/*
 * Builds an ElementTree from the event parser's callbacks instead of the library's document tree.
 * Start appends each element and its attributes to flat arrays and links it under its open parent.
 * Text appends character data, and End fixes where the element's text and subtree stop. Because
 * elements land in document order, a subtree is a contiguous index range. Failed events, a DOCTYPE
 * or an empty result hand the text to parseUntrusted only to raise its error.
 */
#include "engine/xml/ElementTree.h"

#include "engine/core/EDFeException.h"
#include "engine/xml/SafeXml.h"

#include <libxml/dict.h>

namespace pravex::xml {

struct ElementTree::Builder {
  ElementTree& tree;
  // open and lastChild grow and shrink together: Start pushes one entry onto each, and End pops
  // one from each.
  std::vector<std::uint32_t> open;      // the elements not yet closed
  std::vector<std::uint32_t> lastChild; // of each open element
  bool doctype = false;

  static Builder& Of(void* ctx) { return *static_cast<Builder*>(ctx); }

  // As in the library's tree, a name whose prefix is bound to no namespace is the whole QName.
  const char* Name(const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri) const {
    // xmlDictQLookup interns "prefix:local" in the parser's dictionary, so this name also lives as
    // long as parser_.
    if (prefix && !uri) localname = xmlDictQLookup(tree.parser_->dict, prefix, localname);
    return reinterpret_cast<const char*>(localname);
  }

  static void Start(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri, int,
                    const xmlChar**, int attributes, int, const xmlChar** values) {
    Builder& b = Of(ctx);
    ElementTree& t = b.tree;
    const auto index = static_cast<std::uint32_t>(t.elements_.size());
    Element e{b.Name(localname, prefix, uri)};
    e.firstAttribute = static_cast<std::uint32_t>(t.attributes_.size());
    e.attributes = static_cast<std::uint32_t>(attributes);
    e.textBegin = static_cast<std::uint32_t>(t.text_.size());
    for (int i = 0; i < attributes; ++i) {
      // Each attribute arrives as five pointers: local name, prefix, URI, value start and value
      // end. The value is not NUL-terminated, hence the explicit length.
      const xmlChar* const* a = values + 5 * i;
      const auto begin = static_cast<std::uint32_t>(t.values_.size());
      t.values_.append(reinterpret_cast<const char*>(a[3]), static_cast<std::size_t>(a[4] - a[3]));
      t.attributes_.push_back({b.Name(a[0], a[1], a[2]), begin, static_cast<std::uint32_t>(t.values_.size())});
    }
    t.elements_.push_back(e);
    if (!b.open.empty()) {
      std::uint32_t& last = b.lastChild.back();
      (last ? t.elements_[last].next : t.elements_[b.open.back()].firstChild) = index;
      last = index;
    }
    b.open.push_back(index);
    b.lastChild.push_back(0);
  }

  static void End(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    Builder& b = Of(ctx);
    Element& e = b.tree.elements_[b.open.back()];
    e.textEnd = static_cast<std::uint32_t>(b.tree.text_.size());
    // end is the element count at closing. Every descendant was appended after this element, so
    // its subtree is indices index+1 through end-1.
    e.end = static_cast<std::uint32_t>(b.tree.elements_.size());
    b.open.pop_back();
    b.lastChild.pop_back();
  }

  static void Text(void* ctx, const xmlChar* text, int length) {
    Builder& b = Of(ctx);
    // Text outside the root is dropped. An ancestor's text range spans everything appended while
    // it was open, so it includes its children's text.
    if (!b.open.empty()) b.tree.text_.append(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
  }

  // A DOCTYPE stops the reading; the library's tree then gives the refusal in its own words.
  static void Doctype(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    Builder& b = Of(ctx);
    b.doctype = true;
    xmlStopParser(b.tree.parser_.get());
  }
};

ElementTree::ElementTree(std::string_view xml, const std::string& context) {
  elements_.reserve(xml.size() / 24 + 2);
  // Slot 0 is a placeholder so that index 0 can mean "none" in firstChild and next; the root is
  // therefore elements_[1].
  elements_.push_back(Element{""});
  text_.reserve(xml.size() / 2);
  Builder builder{*this, {}, {}};
  parser_ = eventParser(xml, {Builder::Start, Builder::End, Builder::Text, Builder::Text, Builder::Doctype}, &builder);
  // The check elements_.size() > 1 rejects input that parsed without producing a single element.
  const bool lido = parser_ && readEvents(parser_.get()) && !builder.doctype && elements_.size() > 1;
  // Whatever went wrong is raised by the library's tree, with the message every other parse gives.
  if (!lido) {
    // parseUntrusted raises the library's message for the same text. If it returns instead, the
    // generic message is thrown.
    parseUntrusted(xml, context);
    throw EDFeException(context + "documento XML inválido");
  }
}

const ElementTree::Element* ElementTree::Child(const Element* parent, std::string_view name) const {
  if (!parent) return nullptr;
  for (const Element* e = FirstChild(*parent); e; e = Next(*e))
    if (name == e->name) return e;
  return nullptr;
}

const ElementTree::Element* ElementTree::Descendant(const Element* parent, std::string_view name) const {
  if (!parent) return nullptr;
  for (auto i = static_cast<std::uint32_t>(parent - elements_.data()) + 1; i < parent->end; ++i)
    if (name == elements_[i].name) return &elements_[i];
  return nullptr;
}

bool ElementTree::Attribute(const Element* e, std::string_view name, std::string_view& value) const {
  if (!e) return false;
  for (std::uint32_t i = e->firstAttribute; i < e->firstAttribute + e->attributes; ++i)
    if (name == attributes_[i].name) {
      value = std::string_view(values_).substr(attributes_[i].begin, attributes_[i].end - attributes_[i].begin);
      return true;
    }
  return false;
}

} // namespace pravex::xml
