// Untrusted NF-e XML: reading must either fill the model or raise the engine's exception, and
// whatever was read must be writable again.
#include "engine/core/EDFeException.h"
#include "engine/xml/NFeXmlReader.h"
#include "engine/xml/NFeXmlWriter.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pravex::NFe nfe;
  try {
    pravex::NFeXmlReader(nfe).LerXml(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const pravex::EDFeException&) {
    return 0;
  }
  pravex::NFeXmlWriter writer(nfe);
  writer.Opcoes.TimeZoneModo = pravex::tzPorUF;
  writer.Opcoes.IdentarXML = size % 2 == 1;
  const std::string xml = writer.GerarXml();
  // What the engine wrote must read back.
  pravex::NFe relida;
  pravex::NFeXmlReader(relida).LerXml(xml);
  return 0;
}
