/*
 * Chooses a lock folder for the embedded Firebird engine, creates it with owner-only permissions
 * and exports it as FIREBIRD_LOCK. A non-empty value that is already set is left untouched.
 */
#include "erp/FirebirdEnvironment.h"

#include "erp/ErpError.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace pravex::erp {

void prepareFirebirdEnvironment() {
  if (const char* lock = std::getenv("FIREBIRD_LOCK"); lock && *lock) return;
  const char* tmp = std::getenv("TMPDIR");
  // The user id keeps users apart. For example, uid 1000 with no TMPDIR gives
  // /tmp/pravexnfe-firebird-1000.
  std::filesystem::path folder = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
                                 ("pravexnfe-firebird-" + std::to_string(::getuid()));
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) throw ErpError("Não foi possível criar a pasta de travas do Firebird " + folder.string() + ": " + ec.message());
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
  ::setenv("FIREBIRD_LOCK", folder.c_str(), 1);
}

} // namespace pravex::erp
