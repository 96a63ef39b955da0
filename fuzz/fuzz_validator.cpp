// Untrusted notes through the streaming validator: it must give the answer of the parsed tree, word
// for word, or raise what the tree raises.
#include "engine/core/EDFeException.h"
#include "engine/schema/StreamingNoteValidator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {
template <class F> std::string Answer(F&& validate) {
  try {
    return "answer: " + validate();
  } catch (const pravex::EDFeException& e) {
    return std::string("raised: ") + e.what();
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static pravex::schema::StreamingNoteValidator validator(PRAVEX_SCHEMAS_DIR);
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  if (Answer([&] { return validator.Validate(xml); }) != Answer([&] { return validator.ValidateTree(xml); }))
    std::abort();
  return 0;
}
