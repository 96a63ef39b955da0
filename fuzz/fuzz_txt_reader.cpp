// Untrusted text-layout files: reading must either fill the models or raise the engine's exception,
// and every note read must be writable, and read back, as XML.
#include "engine/core/EDFeException.h"
#include "engine/txt/NFeRTXT.h"
#include "engine/xml/NFeXmlReader.h"
#include "engine/xml/NFeXmlWriter.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pravex::NFeRTXT leitor;
  try {
    leitor.CarregarTexto(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!leitor.LerTxt()) return 0;
  } catch (const pravex::EDFeException&) {
    return 0;
  }
  for (pravex::NFe& nota : leitor.Notas()) {
    pravex::NFeXmlWriter writer(nota);
    writer.Opcoes.TimeZoneModo = pravex::tzPorUF;
    const std::string xml = writer.GerarXml();
    pravex::NFe relida;
    pravex::NFeXmlReader(relida).LerXml(xml);
  }
  return 0;
}
