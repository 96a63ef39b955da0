/*
 * Gathers what a composer needs from the session and the order's identification row, then
 * dispatches by model to the NFC-e or NF-e composer. ChoicesOf reshapes the session's emission
 * form, environment, version and contingency reason and start for the composers.
 */
#include "workflows/ComposeOrder.h"

#include "composition/ComposeOrderNFCe.h"
#include "erp/Sql.h"

namespace pravex::workflows {

composition::IssuerChoices ChoicesOf(const session::IssuerSettings& settings) {
  return {settings.FormaEmissao, settings.Ambiente, settings.Versao, settings.ContingencyReason.toStdString(),
          settings.ContingencySince};
}

void ComposeOrder(IssuerSession& s, composition::CompositionContext& context, ModeloDF model,
                  const erp::Rows& identification, long long orderId, const std::string& orderIdText,
                  const std::string& code) {
  const erp::Rows issuer = s.Dm().Emitente();
  // The clock is passed as a callable over the session, so the composer reads the current time
  // when it asks instead of at this moment.
  composition::OrderSources sources{s.Dm(),
                                    s.Engine(),
                                    s.Op(),
                                    context,
                                    ChoicesOf(s.Settings()),
                                    composition::RowView::First(identification),
                                    composition::RowView::First(issuer),
                                    orderId,
                                    [&s] { return s.Now(); }};
  // The composer only reads: one transaction and prepared statements for all its queries.
  erp::ReadBatch batch(s.Dm().Connection());
  (model == moNFCe ? composition::ComposeOrderNFCe : composition::ComposeOrderNFe)(sources, orderIdText, code);
}

} // namespace pravex::workflows
