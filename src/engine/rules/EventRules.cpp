#include "engine/rules/EventRules.h"

namespace pravex::rules {
namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

struct EventRule {
  int cStat;
  const char* xMotivo;
  std::optional<Values> (*check)(const DateTime& dhEvento, const DateTime& receipt);
};

// The clocks of the authority and of the workstation never agree to the second.
constexpr long long kClockTolerance = 5 * 60;

std::string Written(const DateTime& d) { return d.isoDateTime() + d.offsetText(); }

constexpr EventRule kTable[] = {
    {578, "Rejeicao: A data do evento nao pode ser maior que a data do processamento",
     [](const DateTime& dhEvento, const DateTime& receipt) -> std::optional<Values> {
       // Without an offset the event names no instant; the schema refuses it before this.
       if (!dhEvento.hasOffset() || !receipt.hasOffset()) return std::nullopt;
       const DateTime onReceiptClock = dhEvento.atOffset(receipt.utcOffsetMinutes);
       if (onReceiptClock.wallSeconds() <= receipt.wallSeconds() + kClockTolerance) return std::nullopt;
       return Values{{"dhEvento", Written(dhEvento)}, {"dhProcessamento", Written(receipt)}};
     }},
};

} // namespace

std::optional<BrokenRule> FirstBrokenEventRule(const DateTime& dhEvento, const DateTime& receipt) {
  for (const EventRule& rule : kTable)
    if (std::optional<Values> values = rule.check(dhEvento, receipt))
      return BrokenRule{rule.cStat, rule.xMotivo, *values};
  return std::nullopt;
}

} // namespace pravex::rules
