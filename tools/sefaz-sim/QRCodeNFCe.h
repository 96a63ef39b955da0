#pragma once
// The authority's check of an NFC-e's QR code: present, of the note's key, and with the hash
// (versions 1 and 2, given the issuer's CSC) or the off-line signature (version 3) it must carry.
#include "Cenarios.h"

#include <libxml/tree.h>

#include <optional>
#include <string>

namespace pravex::sim {

struct RejeicaoQRCode {
  int cStat;
  std::string xMotivo;
};

// `nfe` is the NFe element of a model-65 note whose key is `chave`.
std::optional<RejeicaoQRCode> ChecarQRCode(const xmlNode* nfe, const std::string& chave, const Cenarios& cenarios);

} // namespace pravex::sim
