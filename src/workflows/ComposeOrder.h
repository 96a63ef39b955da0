#pragma once
// Has the composer of the model compose an order into the engine's collection.
#include "composition/CompositionContext.h"
#include "erp/Row.h"
#include "workflows/SessionTypes.h"

#include <string>

namespace pravex::workflows {

// The session's choices as the composers read them.
composition::IssuerChoices ChoicesOf(const session::IssuerSettings& settings);

// `identification` is the order's identification query (IDNFe); it must outlive the composition.
// The composer's soft stop leaves CompositionFailed set; its abort raises SilentAbort.
void ComposeOrder(IssuerSession& s, composition::CompositionContext& context, ModeloDF model,
                  const erp::Rows& identification, long long orderId, const std::string& orderIdText,
                  const std::string& code);

} // namespace pravex::workflows
