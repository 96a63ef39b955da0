#pragma once
// The name the operator reads for each contingency form: the window's band and the offers use the
// same words.
#include "engine/model/NFeEnums.h"

#include <QString>

namespace pravex::workflows {

// "CONTINGÊNCIA SVC-AN" and the like; empty for the normal form.
QString ContingencyName(TpEmis form);

} // namespace pravex::workflows
