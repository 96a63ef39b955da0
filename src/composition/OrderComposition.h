#pragma once
// The steps of ComposeOrderNFe and ComposeOrderNFCe over the note being filled; each step may stop
// the composition. The NFC-e takes the same steps in the same order and differs inside some.
#include "composition/ComposeItemLines.h"
#include "composition/ComposeOrderNFe.h"

namespace pravex::composition {

class OrderComposition {
public:
  OrderComposition(OrderSources& sources, NFe& nfe, ModeloDF model = moNFe);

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

  // The NFC-e's own forms of the steps.
  void IdentificationNFCe(const std::string& OrderIdText);
  void RecipientNFCe();
  void TotalsNFCe();
  void AdditionalInformationNFCe();

private:
  void Billing();
  void IbsCbsTotals();
  bool NFCe() const { return model_ == moNFCe; }
  // Issuer and recipient facts several steps read.
  bool SimplesNacional() const { return s_.Issuer.Text("CRT") == "1"; }
  bool StatesTaxes() const { return s_.Issuer.Text("DEST_IMP") == "1"; }
  bool OtherStateWithoutIE() const;
  std::string StandardAndOrderMessage() const;
  std::string IbsCbsNotes() const;

  OrderSources& s_;
  NFe& nfe_;
  const ModeloDF model_;
  CompositionContext& ctx_;
  long long finalidade_ = 0;  // NF_FINALIDADE as read in the identification
  bool billingBuilt_ = false;
  erp::Rows firstRecipientRows_, recipientRows_, totalsRows_;
  RowView recipient_, totals_;
};

} // namespace pravex::composition
