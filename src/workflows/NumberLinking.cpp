// The note number of an order: linked once, reused by every later attempt.
#include "workflows/Emission.h"

#include "engine/core/EDFeException.h"
#include "workflows/RecordTexts.h"


namespace pravex::workflows {

// Returns false when the order is missing or has no NFS_NF_NUM. Returns true when a number is
// linked, unless a model "55" order meets model 65 or a "65" order meets 55. Such a mismatch shows
// the refusal, brings the NF-e page forward and raises SilentAbort.
bool Emission::CheckLinkedNumber(long long orderId, int model) {
  const erp::Rows order = w_.Dm().EditarPedido(orderId);
  if (order.empty() || order.front().text("NFS_NF_NUM").empty()) return false;
  const std::string linkedModel = order.front().text("NFS_NF_MOD");
  const char* refusal = nullptr;
  if (linkedModel == "55" && model == 65)
    refusal = "Atenção: Esse pedido está vinculado a uma NF-e! Favor altere o modo de emissão atual e tente novamente.";
  else if (linkedModel == "65" && model == 55)
    refusal = "Atenção: Esse pedido está vinculado a uma NFC-e! Favor altere o modo de emissão atual e tente novamente.";
  if (refusal) {
    w_.Op().ShowMessage(QString::fromUtf8(refusal));
    w_.BringToFront(pgNFs);
    throw SilentAbort();
  }
  return true;
}

// Writes the zero-padded number (1234 becomes "000001234"), the message "Pedido Vinculado" and the
// model onto the order. Any failure of the reservation or of the write closes the wait overlay and
// returns without raising.
void Emission::ReserveInvoiceNumber(long long orderId, int model) {
  try {
    // One atomic statement takes the number, so two workstations never share one.
    const std::string number = ZeroPadded(w_.Dm().ReserveNextNumber(model), 9);
    w_.Dm().EditarPedidoApply(orderId, {{"NFS_NF_MSG", std::string("Pedido Vinculado")},
                                        {"NFS_NF_NUM", number},
                                        {"NFS_NF_MOD", std::to_string(model)}});
  } catch (const std::exception&) {
    w_.Op().CloseWaitOverlay();
  }
}

} // namespace pravex::workflows
