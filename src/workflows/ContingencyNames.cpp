#include "workflows/ContingencyNames.h"

#include <array>
#include <utility>

namespace pravex::workflows {

namespace {

// DPEC is the old name of the national registration the authorities now call EPEC (tpEmis 4).
constexpr std::array<std::pair<TpEmis, const char*>, 8> kNames{{
    {teContingencia, "CONTINGÊNCIA FS-IA"},
    {teSCAN, "CONTINGÊNCIA SCAN"},
    {teDPEC, "CONTINGÊNCIA EPEC"},
    {teFSDA, "CONTINGÊNCIA FS-DA"},
    {teSVCAN, "CONTINGÊNCIA SVC-AN"},
    {teSVCRS, "CONTINGÊNCIA SVC-RS"},
    {teSVCSP, "CONTINGÊNCIA SVC-SP"},
    {teOffLine, "CONTINGÊNCIA OFF-LINE"},
}};

} // namespace

QString ContingencyName(TpEmis form) {
  for (const auto& [f, text] : kNames)
    if (f == form) return QString::fromUtf8(text);
  return {};
}

} // namespace pravex::workflows
