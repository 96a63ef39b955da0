/*
 * Pads short entry ids to eight characters with the leading digits of "1234567".
 */
#include "erp/NfCode.h"

namespace pravex::erp {

std::string NfCodeExtension(long long entryId) {
  std::string code = std::to_string(entryId);
  if (code.size() >= 1 && code.size() <= 6) code += std::string("1234567").substr(0, 8 - code.size());
  return code;
}

} // namespace pravex::erp
