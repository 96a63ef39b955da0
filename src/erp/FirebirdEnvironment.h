#pragma once
// What the Firebird client needs in the process before an embedded database is opened.

namespace pravex::erp {

// Gives the embedded engine a lock folder the current user can write (FIREBIRD_LOCK), unless the
// environment already names one. The engine plugin is found through the client library's own
// installation root (or FIREBIRD, when set).
void prepareFirebirdEnvironment();

} // namespace pravex::erp
