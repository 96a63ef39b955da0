#include "workflows/ComposeOrder.h"

#include "composition/ComposeOrderNFe.h"
#include "engine/core/EDFeException.h"
#include "erp/Sql.h"

namespace pravex::workflows {

void ComposeOrder(MainWindow& w, composition::CompositionContext& context, int model, const erp::Rows& identification,
                  long long orderId, const std::string& orderIdText, const std::string& code) {
  if (model != 55) throw EDFeException("Emissão de NFC-e não disponível nesta versão");
  const erp::Rows issuer = w.Dm().Emitente();
  composition::OrderSources sources{w.Dm(),
                                    w.Engine(),
                                    w.Op(),
                                    context,
                                    w.Choices(),
                                    composition::RowView::First(identification),
                                    composition::RowView::First(issuer),
                                    orderId,
                                    [&w] { return w.Now(); }};
  // The composer only reads: one transaction and prepared statements for all its queries.
  erp::ReadBatch batch(w.Dm().Connection());
  composition::ComposeOrderNFe(sources, orderIdText, code);
}

} // namespace pravex::workflows
