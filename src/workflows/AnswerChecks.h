#pragma once
// The checks of typed keys and protocols, shared by the prompts that take them: a refused answer is
// told in a box of its own and asked again, never sent on.
#include <QString>

namespace pravex::workflows {

// Why a text is no valid access key of 44 digits; empty when it is one.
QString KeyRefusal(const QString& text);

// Why a text is no authorization protocol of 15 digits; empty when it is one.
QString ProtocolRefusal(const QString& text);

} // namespace pravex::workflows
