#pragma once
// The note number of an order: linked once, reused by every later attempt.
#include "workflows/SessionTypes.h"

namespace pravex::workflows {

class OrderNumbering {
public:
  explicit OrderNumbering(IssuerSession& s) : s_(s) {}

  // True when the order has a number of this model; an order linked to the other model is
  // refused with its message and a silent abort.
  bool CheckLinkedNumber(long long orderId, ModeloDF model);
  // Takes the model's next number and links it to the order.
  void ReserveInvoiceNumber(long long orderId, ModeloDF model);

private:
  IssuerSession& s_;
};

} // namespace pravex::workflows
