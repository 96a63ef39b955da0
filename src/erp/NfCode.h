#pragma once
// The code of an entry's own note (NF_COD of IDNFeEntrada): the entry id extended to eight digits.
#include <string>

namespace pravex::erp {

// "12" is appended to a 6-digit id, "123" to a 5-digit one, ... "1234567" to a 1-digit one;
// ids of seven or more digits stay as they are (123 -> "12312345").
std::string NfCodeExtension(long long entryId);

} // namespace pravex::erp
