#pragma once
// "CONSULTAR XML" on "Saídas": the situation of an order's pending XML at the authority; a note it
// has a protocol for is stored with it and recorded on the order.
#include "workflows/EmissionRecords.h"
#include "workflows/EmissionState.h"
#include "workflows/ReturnValuesCollector.h"
#include "workflows/SendResponse.h"
#include "workflows/SessionTypes.h"

namespace pravex::workflows {

class OrderXmlConsultation {
public:
  OrderXmlConsultation(IssuerSession& s, EmissionState& state, EmissionRecords& records,
                       ReturnValuesCollector& collector, SendResponse& response)
      : s_(s), state_(state), records_(records), collector_(collector), response_(response) {}

  void ConsultOrderXml(const SelectedRow& order);

private:
  IssuerSession& s_;
  EmissionState& state_;
  EmissionRecords& records_;
  ReturnValuesCollector& collector_;
  SendResponse& response_;
};

} // namespace pravex::workflows
