#pragma once
// The session and the list rows as the workflows name them.
#include "erp/lists/ListRow.h"
#include "session/IssuerSession.h"

#include <optional>

namespace pravex::workflows {

using erp::lists::ListRow;
using session::Button;
using session::IssuerSession;
using session::List;
using session::Page;
using session::ResponsePage;
using enum session::Page;

// The row a button acts on: the selected row of its list, none when nothing is selected.
using SelectedRow = std::optional<ListRow>;

} // namespace pravex::workflows
