#pragma once
// Has the composer of the model compose an order into the engine's collection.
#include "workflows/MainWindow.h"

#include <string>

namespace pravex::workflows {

// `identification` is the order's identification query (IDNFe); it must outlive the composition.
// The composer's soft stop leaves CompositionFailed set; its abort raises SilentAbort.
void ComposeOrder(MainWindow& w, composition::CompositionContext& context, int model, const erp::Rows& identification,
                  long long orderId, const std::string& orderIdText, const std::string& code);

} // namespace pravex::workflows
