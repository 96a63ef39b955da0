#pragma once
// A read-only element tree built straight from the parser's events, for reading a note into the model
// without the library's own tree: no node is allocated on its own, texts are kept in one buffer.
#include "engine/xml/SafeXml.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pravex::xml {

class ElementTree {
public:
  struct Element {
    const char* name;                       // local name, from the parser's dictionary
    std::uint32_t firstChild = 0, next = 0; // positions in the tree; 0 for none
    std::uint32_t end = 0;                  // past its last descendant: the tree is in document order
    std::uint32_t firstAttribute = 0, attributes = 0;
    std::uint32_t textBegin = 0, textEnd = 0; // its text and its descendants', in document order
  };

  // Parses untrusted text with the rules of parseUntrusted and raises what it raises: `context` and
  // the library's message for a text not well formed, the refusal of a DOCTYPE, the size limit.
  ElementTree(std::string_view xml, const std::string& context);

  const Element& Root() const { return elements_[1]; }
  const Element* FirstChild(const Element& e) const { return At(e.firstChild); }
  const Element* Next(const Element& e) const { return At(e.next); }
  // The first child element with this local name.
  const Element* Child(const Element* parent, std::string_view name) const;
  // The first element with this local name below `parent`, depth first.
  const Element* Descendant(const Element* parent, std::string_view name) const;
  // All its text, as the library's content of an element: text and CDATA of the whole subtree.
  std::string_view Text(const Element& e) const {
    return std::string_view(text_).substr(e.textBegin, e.textEnd - e.textBegin);
  }
  // The first attribute with this local name (any namespace); false when there is none.
  bool Attribute(const Element* e, std::string_view name, std::string_view& value) const;

private:
  struct Builder;
  struct AttributeValue {
    const char* name;
    std::uint32_t begin, end;
  };
  const Element* At(std::uint32_t i) const { return i ? &elements_[i] : nullptr; }

  ParserPtr parser_;              // owns the names
  std::vector<Element> elements_; // [0] unused, [1] the root
  std::vector<AttributeValue> attributes_;
  std::string text_;
  std::string values_;
};

} // namespace pravex::xml
