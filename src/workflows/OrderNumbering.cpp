#include "workflows/OrderNumbering.h"

#include "engine/core/EDFeException.h"

#include <string_view>

namespace pravex::workflows {

namespace {

// An order of one model is never issued in the other mode: its number would be taken in the
// wrong series and the authority would refuse the note (a company's order as an NFC-e) or accept
// it as the wrong document (a consumer's sale as an NF-e).
struct ModelRefusal {
  const char* column; // NFS_NF_MOD: the model of the linked number; NFS_NF_MODELO: the order's own
  const char* code;
  ModeloDF mode;
  const char* text;
};
constexpr ModelRefusal kModelRefusals[] = {
    {"NFS_NF_MOD", "55", moNFCe,
     "Atenção: Esse pedido está vinculado a uma NF-e! Favor altere o modo de emissão atual e tente novamente."},
    {"NFS_NF_MOD", "65", moNFe,
     "Atenção: Esse pedido está vinculado a uma NFC-e! Favor altere o modo de emissão atual e tente novamente."},
    {"NFS_NF_MODELO", "55", moNFCe,
     "Atenção: Esse pedido é de NF-e (modelo 55) e o modo de emissão atual é NFC-e. Nenhum número foi usado: "
     "altere o modo de emissão para NF-e e tente novamente."},
    {"NFS_NF_MODELO", "65", moNFe,
     "Atenção: Esse pedido é de NFC-e (modelo 65) e o modo de emissão atual é NF-e. Nenhum número foi usado: "
     "altere o modo de emissão para NFC-e e tente novamente."},
};

} // namespace

void OrderNumbering::RefuseOtherModel(const erp::Row& order, const char* column, ModeloDF model) {
  const std::string code = order.text(column);
  for (const ModelRefusal& r : kModelRefusals)
    if (std::string_view(r.column) == column && code == r.code && model == r.mode) {
      s_.Op().ShowMessage(QString::fromUtf8(r.text));
      // The note of a linked number is looked for among the issued ones.
      if (std::string_view(column) == "NFS_NF_MOD") s_.View().BringToFront(pgNFs);
      throw SilentAbort();
    }
}

bool OrderNumbering::CheckLinkedNumber(long long orderId, ModeloDF model) {
  const erp::Rows order = s_.Dm().EditarPedido(orderId);
  if (order.empty()) return false;
  if (order.front().text("NFS_NF_NUM").empty()) {
    // Before a number is taken: the order's own model must be the mode's.
    if (source_ == erp::NoteSource::Order) RefuseOtherModel(order.front(), "NFS_NF_MODELO", model);
    return false;
  }
  RefuseOtherModel(order.front(), "NFS_NF_MOD", model);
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
