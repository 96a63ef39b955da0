#include "workflows/OrderNumbering.h"

#include "engine/core/EDFeException.h"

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

bool OrderNumbering::ReserveInvoiceNumber(long long id, ModeloDF model) {
  try {
    // One transaction takes the number and links it, so two workstations never share one and a
    // number never goes unused.
    s_.Dm().ReserveAndLinkNumber(source_, id, ModeloDFCodigo(model));
    return true;
  } catch (const std::exception&) {
    s_.Op().CloseWaitOverlay();
    return false;
  }
}

} // namespace pravex::workflows
