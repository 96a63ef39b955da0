/*
 * Parses INI text once into an ordered list of sections, each holding its key and value pairs in
 * file order. Every lookup is a linear, case-insensitive scan over that list.
 */
#include "engine/webservices/IniText.h"

#include <algorithm>
#include <cctype>

namespace pravex::webservices {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

} // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

IniText::IniText(std::string_view text) {
  // Skips a UTF-8 byte order mark so that the first line parses normally.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Section* current = nullptr;
  while (!text.empty()) {
    const auto eol = text.find('\n');
    // trim also removes the '\r' of CRLF line endings.
    std::string_view line = trim(text.substr(0, eol));
    text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      const auto name = trim(line.substr(1, line.size() - 2));
      // A repeated section header reopens the existing section, so its entries join the earlier
      // ones.
      auto it = std::find_if(sections_.begin(), sections_.end(), [&](const Section& s) { return EqualsNoCase(s.name, name); });
      if (it == sections_.end()) {
        sections_.push_back(Section{std::string(name), {}});
        // current is pointed at the section again right after each push_back, since the push can
        // move the sections in memory.
        current = &sections_.back();
      } else {
        current = &*it;
      }
      continue;
    }
    const auto eq = line.find('=');
    // Lines before the first header and lines without '=' are ignored. Repeated keys are all kept,
    // and Value returns the first one.
    if (!current || eq == std::string_view::npos) continue;
    // The split is at the first '=', so "a=b=c" gives key "a" and value "b=c".
    current->entries.emplace_back(std::string(trim(line.substr(0, eq))), std::string(trim(line.substr(eq + 1))));
  }
}

const IniText::Section* IniText::find(std::string_view section) const {
  auto it = std::find_if(sections_.begin(), sections_.end(), [&](const Section& s) { return EqualsNoCase(s.name, section); });
  return it == sections_.end() ? nullptr : &*it;
}

bool IniText::HasSection(std::string_view section) const { return find(section) != nullptr; }

std::string IniText::Value(std::string_view section, std::string_view key) const {
  for (const auto& [k, v] : Entries(section))
    if (EqualsNoCase(k, key)) return v;
  return {};
}

const std::vector<IniText::Entry>& IniText::Entries(std::string_view section) const {
  // A reference to this shared empty vector is returned for a missing section.
  static const std::vector<Entry> none;
  const Section* s = find(section);
  return s ? s->entries : none;
}

std::vector<std::string> IniText::Sections() const {
  std::vector<std::string> names;
  for (const auto& s : sections_) names.push_back(s.name);
  return names;
}

} // namespace pravex::webservices
