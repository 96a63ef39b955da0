#pragma once
// The steps of ComposeReturnNFe over the note being filled; each step may stop the composition.
#include "composition/ComposeReturnNFe.h"

namespace pravex::composition {

class ReturnComposition {
public:
  ReturnComposition(ReturnSources& sources, NFe& nfe);

  void Numbering();
  void Identification();
  void Issuer();
  void Recipient();
  void AuthorizedDownloaders();
  bool Items();
  void Totals();
  void TransportAndPayment();
  void AdditionalInformation();
  void ClearExportAndPurchase();

private:
  bool SimplesNacional() const { return s_.Issuer.Text("CRT") == "1"; }
  bool StatesTaxes() const { return s_.Issuer.Text("DEST_IMP") == "1"; }
  std::string Purpose() const { return s_.Header.Text("FINALIDADE"); }

  ReturnSources& s_;
  NFe& nfe_;
  CompositionContext& ctx_;
  erp::Rows counterpartRows_;
  RowView counterpart_;
};

} // namespace pravex::composition
