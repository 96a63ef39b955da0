#pragma once
// The note a return or complementary note refers to: the ERP keeps no key of it for an entry, so
// the operator gives its access key, offered first the authorized notes of the entry's counterpart.
#include "workflows/SessionTypes.h"

#include <optional>
#include <string>

namespace pravex::workflows {

// The key of a typed text (blanks allowed between the digits) when it is an access key: 44 digits
// and the right check digit. None otherwise.
std::optional<std::string> ReferenceKeyOf(const std::string& text);

class ReturnReference {
public:
  explicit ReturnReference(IssuerSession& s) : s_(s) {}

  // Asks until a valid key is given; none when the operator cancels.
  std::optional<std::string> Ask(long long entryId);

private:
  IssuerSession& s_;
};

} // namespace pravex::workflows
