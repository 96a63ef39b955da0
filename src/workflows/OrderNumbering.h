#pragma once
// The note number of an order or an entry: linked once, reused by every later attempt.
#include "workflows/SessionTypes.h"

namespace pravex::workflows {

class OrderNumbering {
public:
  explicit OrderNumbering(IssuerSession& s, erp::NoteSource source = erp::NoteSource::Order) : s_(s), source_(source) {}

  // True when the order has a number of this model; an order linked to the other model, or one
  // without a number whose own model (NFS_NF_MODELO) is the other, is refused with its message and
  // a silent abort, before any number is taken.
  bool CheckLinkedNumber(long long orderId, ModeloDF model);
  // Takes the model's next number and links it to the order (or entry). False when the database
  // failed: the wait overlay is closed and nothing was taken.
  bool ReserveInvoiceNumber(long long id, ModeloDF model);

private:
  void RefuseOtherModel(const erp::Row& order, const char* column, ModeloDF model);

  IssuerSession& s_;
  erp::NoteSource source_;
};

} // namespace pravex::workflows
