#pragma once
// What a composition leaves for the workflow that called it: the labels the recording step stores,
// the composed additional information, the stop flag and the running sums of the note.
#include "engine/config/ConfigTypes.h"
#include "engine/config/WebServicesConf.h"
#include "engine/core/DateTime.h"
#include "engine/core/Decimal.h"
#include "engine/model/NFeEnums.h"

#include <optional>
#include <string>

namespace pravex::composition {

// Zeroed before the items are read; the item composer only adds to them.
struct RunningSums {
  Decimal ApproxTaxTotal;
  Decimal ApproxTaxFederal, ApproxTaxState, ApproxTaxMunicipal;
  Decimal DifalFcpTotal, DifalDestTotal, DifalOriginTotal;
  Decimal SnCreditTotal, SnCreditBase;
  Decimal ReturnedIpiTotal;
  int InstallmentCounter = 0;
  Decimal InstallmentSum;
};

struct CompositionContext {
  std::string CompositionFailed;       // "Sim" after a soft stop
  std::string NoteNumberText;
  std::string DirectionLabel;          // "SAÍDA" or "ENTRADA"
  std::string PurposeLabel;            // the header's FINALIDADE
  std::string ComposedAdditionalInfo;  // the finished infCpl
  std::string FinalConsumerFlag;       // "S", "N" or empty
  RunningSums Sums;
};

// The issuer's choices that the composers read.
struct IssuerChoices {
  TpEmis FormaEmissao = teNormal;  // any other is a contingency form
  TpAmb Ambiente = taHomologacao;
  std::optional<VersaoDF> Versao = ve400;
  std::string ContingencyReason;
  // When the contingency began (an instant); none: the moment of composition.
  std::optional<DateTime> ContingencySince;

  // dhCont: the contingency's start on the clock the note is written with (`cUF`'s, or the
  // configured zone).
  DateTime ContingencyStart(const TimeZoneConf& zone, int cUF, const DateTime& now) const {
    return ContingencySince ? zone.NoFuso(cUF, *ContingencySince) : now;
  }
};

} // namespace pravex::composition
