#pragma once
// Reads an NF-e/NFC-e XML (bare NFe or wrapped in nfeProc, compact or indented, layout 3.10 or
// 4.00, from this or any other issuer) into the document model. The text is untrusted.
#include "engine/model/NFeModel.h"

#include <string_view>

namespace pravex {

class NFeXmlReader {
public:
  explicit NFeXmlReader(NFe& nfe) : nfe_(&nfe) {}
  explicit NFeXmlReader(NFe* nfe) : nfe_(nfe) {}
  // Replaces the document with what the text holds.
  void LerXml(std::string_view xml);

private:
  NFe* nfe_;
};

} // namespace pravex
