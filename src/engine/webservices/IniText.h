#pragma once
// A read-only INI text: sections of ordered key=value lines; names compared without regard to case.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pravex::webservices {

class IniText {
public:
  using Entry = std::pair<std::string, std::string>;

  IniText() = default;
  explicit IniText(std::string_view text);

  bool HasSection(std::string_view section) const;
  // Value of the key, or empty when the section or the key is missing.
  std::string Value(std::string_view section, std::string_view key) const;
  // The section's entries in file order (empty when missing).
  const std::vector<Entry>& Entries(std::string_view section) const;
  std::vector<std::string> Sections() const;

private:
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  const Section* find(std::string_view section) const;
  std::vector<Section> sections_;
};

bool EqualsNoCase(std::string_view a, std::string_view b);

} // namespace pravex::webservices
