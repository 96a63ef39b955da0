#include "workflows/OrderNumbering.h"

#include "engine/core/EDFeException.h"
#include "workflows/RecordTexts.h"

namespace pravex::workflows {

bool OrderNumbering::CheckLinkedNumber(long long orderId, ModeloDF model) {
  const erp::Rows order = s_.Dm().EditarPedido(orderId);
  if (order.empty() || order.front().text("NFS_NF_NUM").empty()) return false;
  const std::string linkedModel = order.front().text("NFS_NF_MOD");
  const char* refusal = nullptr;
  if (linkedModel == "55" && model == moNFCe)
    refusal = "Atenção: Esse pedido está vinculado a uma NF-e! Favor altere o modo de emissão atual e tente novamente.";
  else if (linkedModel == "65" && model == moNFe)
    refusal = "Atenção: Esse pedido está vinculado a uma NFC-e! Favor altere o modo de emissão atual e tente novamente.";
  if (refusal) {
    s_.Op().ShowMessage(QString::fromUtf8(refusal));
    s_.View().BringToFront(pgNFs);
    throw SilentAbort();
  }
  return true;
}

void OrderNumbering::ReserveInvoiceNumber(long long orderId, ModeloDF model) {
  try {
    // One atomic statement takes the number, so two workstations never share one.
    const std::string number = ZeroPadded(s_.Dm().ReserveNextNumber(ModeloDFCodigo(model)), 9);
    s_.Dm().EditarPedidoApply(orderId, {{"NFS_NF_MSG", std::string("Pedido Vinculado")},
                                        {"NFS_NF_NUM", number},
                                        {"NFS_NF_MOD", std::to_string(ModeloDFCodigo(model))}});
  } catch (const std::exception&) {
    s_.Op().CloseWaitOverlay();
  }
}

} // namespace pravex::workflows
