#pragma once
// The steps of ComposeOrderNFe over the note being filled; each step may stop the composition.
#include "composition/ComposeItemLines.h"
#include "composition/ComposeOrderNFe.h"

namespace pravex::composition {

class OrderComposition {
public:
  OrderComposition(OrderSources& sources, NFe& nfe);

  void Numbering();
  void IdentificationFirst(const std::string& CodeText);
  void IdentificationRecipientPart(const std::string& OrderIdText);
  void IdentificationSecond();
  void Issuer();
  void Recipient();
  void DeliveryPlace();
  void AuthorizedDownloaders();
  bool Items();
  void Totals();
  void Transport();
  void PaymentsAndBilling();
  void AdditionalInformation();
  void ObservationFields();
  void ClearExportAndPurchase();

private:
  void Billing();
  // Issuer and recipient facts several steps read.
  bool SimplesNacional() const { return s_.Issuer.Text("CRT") == "1"; }
  bool StatesTaxes() const { return s_.Issuer.Text("DEST_IMP") == "1"; }
  bool OtherStateWithoutIE() const;
  std::string StandardAndOrderMessage() const;
  std::string IbsCbsNotes() const;

  OrderSources& s_;
  NFe& nfe_;
  CompositionContext& ctx_;
  long long finalidade_ = 0;  // NF_FINALIDADE as read in the identification
  bool billingBuilt_ = false;
  erp::Rows firstRecipientRows_, recipientRows_, totalsRows_;
  RowView recipient_, totals_;
};

} // namespace pravex::composition
