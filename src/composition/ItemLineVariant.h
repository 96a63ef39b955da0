#pragma once
// How the composers of the different notes differ in their item lines: one row per composer, so
// the NF-e, NFC-e and return composers share one item composer.
#include "erp/DmNFe.h"

#include <string_view>

namespace pravex::composition {

enum class EanRule { ByLayoutVersion, AlwaysSemGtin };

struct ItemLineVariant {
  using ItemQuery = erp::Rows (erp::Dm_NFe::*)(long long);
  using TaxQuery = erp::Rows (erp::Dm_NFe::*)(long long, long long, long long);

  // Datasets: the items of the note, the key column of an item, the tax datasets of one item.
  ItemQuery Items;
  const char* ItemKey;
  TaxQuery Icms, Pis, PisSt, Cofins, CofinsSt;

  EanRule Ean;
  bool KeepsExtipi;           // EXTIPI copied, else cleared
  bool ChecksNcm;             // empty or wrong NCM stops
  bool SurchargeRaisesTotal;  // an item with a surcharge takes VL_TOTAL as vProd
  bool UnitPriceFromTotal;    // vUnCom and vUnTrib = VL_TOT_BRUTO / QUANTIDADE, ten decimals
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
};

inline bool CsosnForSimplesOrMei(std::string_view crt) { return crt == "1" || crt == "4"; }

// NF-e (model 55) from an outgoing order.
inline constexpr ItemLineVariant kOrderNFeItems = {
    &erp::Dm_NFe::Produtos, "NFSI_ID",
    &erp::Dm_NFe::ICMS, &erp::Dm_NFe::PIS, &erp::Dm_NFe::PISST, &erp::Dm_NFe::COFINS, &erp::Dm_NFe::COFINSST,
    EanRule::ByLayoutVersion,
    /*KeepsExtipi*/ true, /*ChecksNcm*/ true, /*SurchargeRaisesTotal*/ true, /*UnitPriceFromTotal*/ false,
    /*PurchaseOrder*/ true, /*ApproxTaxes*/ true, /*EmptyCstStops*/ true, /*IcmsStep45*/ true,
    /*SnCreditAndRecipient*/ true, /*DestinationStateIcms*/ true, /*Ipi*/ true, /*PisCofins*/ true, /*IbsCbs*/ true,
    /*IbsCbsGovernmentPurchase*/ true, &CsosnForSimplesOrMei};

// NFC-e (model 65) from an outgoing order.
inline constexpr ItemLineVariant kOrderNFCeItems = {
    &erp::Dm_NFe::Produtos, "NFSI_ID",
    &erp::Dm_NFe::ICMS, &erp::Dm_NFe::PIS, &erp::Dm_NFe::PISST, &erp::Dm_NFe::COFINS, &erp::Dm_NFe::COFINSST,
    EanRule::ByLayoutVersion,
    /*KeepsExtipi*/ true, /*ChecksNcm*/ true, /*SurchargeRaisesTotal*/ false, /*UnitPriceFromTotal*/ true,
    /*PurchaseOrder*/ true, /*ApproxTaxes*/ true, /*EmptyCstStops*/ false, /*IcmsStep45*/ false,
    /*SnCreditAndRecipient*/ false, /*DestinationStateIcms*/ false, /*Ipi*/ false, /*PisCofins*/ false,
    /*IbsCbs*/ true, /*IbsCbsGovernmentPurchase*/ false, &CsosnForSimplesOrMei};

} // namespace pravex::composition
