#pragma once
// How the composers of the different notes differ in their item lines: one row per composer, so
// the NF-e, NFC-e and return composers share one item composer.
#include "composition/ItemDataset.h"
#include "erp/DmNFe.h"

#include <string_view>

namespace pravex::composition {

enum class EanRule { ByLayoutVersion, AlwaysSemGtin };

inline bool OrderPurposeCopiesStatedIcms(std::string_view purpose) {
  return purpose == "DEVOLUÇÃO" || purpose == "OUTRAS" || purpose == "COMPLEMENTAR";
}

struct ItemLineVariant {
  using ItemQuery = erp::Rows (erp::Dm_NFe::*)(long long);
  using TaxQuery = ItemDataset::Query;

  // Datasets: the items of the note, the key column of an item, the tax datasets of the items.
  ItemQuery Items;
  const char* ItemKey;
  TaxQuery Icms, Pis, PisSt, Cofins, CofinsSt;

  EanRule Ean;
  bool KeepsExtipi;           // EXTIPI copied, else cleared
  bool ChecksNcm;             // empty or wrong NCM stops
  bool SurchargeRaisesTotal;  // an item with a surcharge takes VL_TOTAL as vProd
  bool PurchaseOrder;         // xPed and nItemPed
  bool ApproxTaxes;           // running approximate-tax sums and vTotTrib
  bool EmptyCstStops;         // empty CST shows its message (else the number conversion fails)
  bool IcmsStep45;            // ST relief and FCP deferral fields of the normal regime set to zero
  bool SnCreditAndRecipient;  // Simples Nacional credit sums and the recipient-dependent fields
  bool DestinationStateIcms;  // ICMSUFDest on interstate sales to final consumers
  bool Ipi;
  bool PisCofins;             // PIS, COFINS and their ST groups
  bool IbsCbs;
  bool IbsCbsGovernmentPurchase;
  // The issuer regimes (CRT texts) whose items carry a CSOSN.
  bool (*UsesCsosn)(std::string_view crt);

  // What the NFC-e and return composers do differently; the defaults are the NF-e order's.
  bool UnitPriceFromGross = false;  // vUnCom, vUnTrib = VL_TOT_BRUTO ÷ QUANTIDADE to ten decimals
  bool ApproxTaxSentence = false;   // infAdProd opens with the approximate-tax sentence
  bool PisCofinsByAmount = false;   // PIS and COFINS only when the item has an amount, else situation 99
  // The note's totals the items must add up to: the item amounts are taken to cents and the last
  // item absorbs what the cents leave over. None: the amounts are copied as they are.
  ItemQuery AdjustToTotals = nullptr;
  // The header FINALIDADE of a return (the returned-IPI rule) and the purposes whose Simples
  // Nacional items copy the stated ICMS.
  std::string_view ReturnPurpose = "DEVOLUÇÃO";
  bool (*CopiesStatedIcms)(std::string_view purpose) = &OrderPurposeCopiesStatedIcms;
};

inline bool CsosnForSimplesOrMei(std::string_view crt) { return crt == "1" || crt == "4"; }
inline bool CsosnForSimplesOnly(std::string_view crt) { return crt == "1"; }
inline bool ReturnPurposeCopiesStatedIcms(std::string_view purpose) {
  return purpose == "DEVOLUÇÃO DE CLIENTES" || purpose == "NF-E COMPLEMENTAR";
}

// NF-e (model 55) from an outgoing order.
inline constexpr ItemLineVariant kOrderNFeItems = {
    &erp::Dm_NFe::Produtos, "NFSI_ID",
    &erp::Dm_NFe::ICMS, &erp::Dm_NFe::PIS, &erp::Dm_NFe::PISST, &erp::Dm_NFe::COFINS, &erp::Dm_NFe::COFINSST,
    EanRule::ByLayoutVersion,
    /*KeepsExtipi*/ true, /*ChecksNcm*/ true, /*SurchargeRaisesTotal*/ true, /*PurchaseOrder*/ true,
    /*ApproxTaxes*/ true, /*EmptyCstStops*/ true, /*IcmsStep45*/ true, /*SnCreditAndRecipient*/ true,
    /*DestinationStateIcms*/ true, /*Ipi*/ true, /*PisCofins*/ true, /*IbsCbs*/ true,
    /*IbsCbsGovernmentPurchase*/ true, &CsosnForSimplesOrMei};

// The issuer's own NF-e of entry for an entry note (a customer return, a complementary note).
inline constexpr ItemLineVariant kReturnNFeItems = {
    &erp::Dm_NFe::ProdutosDev, "NFEI_ID",
    &erp::Dm_NFe::ICMSDev, &erp::Dm_NFe::PISDev, &erp::Dm_NFe::PISSTDev, &erp::Dm_NFe::COFINSDev,
    &erp::Dm_NFe::COFINSSTDev,
    EanRule::AlwaysSemGtin,
    /*KeepsExtipi*/ false, /*ChecksNcm*/ false, /*SurchargeRaisesTotal*/ false, /*PurchaseOrder*/ false,
    /*ApproxTaxes*/ false, /*EmptyCstStops*/ true, /*IcmsStep45*/ false, /*SnCreditAndRecipient*/ true,
    /*DestinationStateIcms*/ false, /*Ipi*/ true, /*PisCofins*/ true, /*IbsCbs*/ false,
    /*IbsCbsGovernmentPurchase*/ false, &CsosnForSimplesOnly,
    /*UnitPriceFromGross*/ true, /*ApproxTaxSentence*/ true, /*PisCofinsByAmount*/ true,
    &erp::Dm_NFe::ICMSTotEntrada, "DEVOLUÇÃO DE CLIENTES", &ReturnPurposeCopiesStatedIcms};

// NFC-e (model 65) from an outgoing order.
inline constexpr ItemLineVariant kOrderNFCeItems = {
    &erp::Dm_NFe::Produtos, "NFSI_ID",
    &erp::Dm_NFe::ICMS, &erp::Dm_NFe::PIS, &erp::Dm_NFe::PISST, &erp::Dm_NFe::COFINS, &erp::Dm_NFe::COFINSST,
    EanRule::ByLayoutVersion,
    /*KeepsExtipi*/ true, /*ChecksNcm*/ true, /*SurchargeRaisesTotal*/ false, /*PurchaseOrder*/ true,
    /*ApproxTaxes*/ true, /*EmptyCstStops*/ false, /*IcmsStep45*/ false, /*SnCreditAndRecipient*/ false,
    /*DestinationStateIcms*/ false, /*Ipi*/ false, /*PisCofins*/ false, /*IbsCbs*/ true,
    /*IbsCbsGovernmentPurchase*/ false, &CsosnForSimplesOrMei,
    /*UnitPriceFromGross*/ true};

} // namespace pravex::composition
