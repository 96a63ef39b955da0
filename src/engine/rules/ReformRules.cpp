// The tax reform's rules (IBS, CBS, IS) that the note alone can judge and that are in force: the
// credit and debit notes, the referenced documents, the items' computations and the W03 totals.
// Rules that need the official CST/cClassTrib/cCredPres indicator tables are left to the authority.
#include "engine/model/GruposIbsCbs.h"
#include "engine/rules/RuleRow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace pravex::rules {
namespace {

// The tolerance of one cent that item amounts are compared within. The extra 1e-9 lets a
// difference of exactly 0.01 pass even when double arithmetic makes it slightly larger: 0.91 −
// 0.90 comes out just above 0.01. ItemComputation and the vIBS rule use it.
constexpr double kCent = 0.01 + 1e-9;

// Decimal text of an integer, used for item numbers, counts and codes in the reported values.
std::string Number(int v) { return std::to_string(v); }
// Renders a rate through Decimal with four decimal places, the same precision that EffectiveRate
// rounds to.
std::string Rate(double v) { return Decimal::fromDouble(v).toString(4); }
// The layout code of a purpose (finNFe), looked up in kFinNFe, for the reported values.
std::string Code(FinNFe f) { return std::string(codeOf(kFinNFe, f)); }
// True for the NFC-e, model 65. Several rules forbid a group on it, and the delivery-forecast
// rules skip it.
bool Model65(const NFe& n) { return n.ide.mod == 65; }
// Keeps only the ASCII digits, so a formatted CNPJ/CPF such as "12.345/6-7" becomes "1234567".
// B25-50 compares it with the 14 digits cut from an access key. An input with no digits gives an
// empty string.
std::string Digits(const std::string& s) {
  std::string d;
  for (char c : s)
    if (c >= '0' && c <= '9') d += c;
  // Returns the digits in their original order; nothing is padded or trimmed.
  return d;
}

// A group present in the note, as the layout writes it.
const GIBSCBS* Normal(const Det& d) {
  // Returns the gIBSCBS group only when GrupoEscrito says it is the group the item writes, and
  // null otherwise. Every rule that calls it treats null as "not applicable" and skips the item.
  return GrupoEscrito(d.imposto.IBSCBS) == GrupoIbsCbs::gIBSCBS ? &d.imposto.IBSCBS.gIBSCBS : nullptr;
}
// Returns the monophasic group under the same test as Normal. InMono uses it, so only monophasic
// items feed the gMono totals.
const GIBSCBSMono* Mono(const Det& d) {
  return GrupoEscrito(d.imposto.IBSCBS) == GrupoIbsCbs::gIBSCBSMono ? &d.imposto.IBSCBS.gIBSCBSMono : nullptr;
}
// An item carries IBS/CBS when its CST differs from the empty marker cstIBSCBSVazio. IbsCbsTotal
// uses this test to choose which items are summed.
bool HasIbsCbs(const Det& d) { return d.imposto.IBSCBS.CST != cstIBSCBSVazio; }
// An item carries the selective tax (IS) when CSTIS is a non-empty string.
bool HasIs(const Det& d) { return !d.imposto.IS.CSTIS.empty(); }
// A presumed credit of the operation is present when its code cCredPres is a non-empty string.
bool HasCredPresOper(const Det& d) { return !d.imposto.IBSCBS.gCredPresOper.cCredPres.empty(); }
// The ZFM presumed-credit group counts only on an item that also carries IBS/CBS, so the ZFM rules
// never fire on items without it.
bool HasZfm(const Det& d) { return HasIbsCbs(d) && TemCredPresIBSZFM(d.imposto.IBSCBS); }
// An item-level reference exists when its access key is non-empty. The item number inside it is
// judged separately, by VC02-15, VC03-10 and VC03-20.
bool HasDFeRef(const Det& d) { return !d.DFeReferenciado.chaveAcesso.empty(); }
// A government purchase is any note whose entity type is not tcgNenhum.
bool GovernmentPurchase(const NFe& n) { return n.ide.gCompraGov.tpEnteGov != tcgNenhum; }
// Reports whether the IBSCBSTot group is present, by asking whether any of the amounts listed
// below is non-zero. A group written with every listed amount at zero counts as absent. W34-10 and
// IbsCbsTotal both depend on this.
bool HasIbsCbsTotal(const NFe& n) {
  const IbsCbsTot& t = n.total.IBSCBSTot;
  for (Decimal v : {t.vBCIBSCBS,
                    t.gIBS.gIBSUF.vDif,
                    t.gIBS.gIBSUF.vDevTrib,
                    t.gIBS.gIBSUF.vIBSUF,
                    t.gIBS.gIBSMun.vDif,
                    t.gIBS.gIBSMun.vDevTrib,
                    t.gIBS.gIBSMun.vIBSMun,
                    t.gIBS.vIBS,
                    t.gIBS.vCredPres,
                    t.gIBS.vCredPresCondSus,
                    t.gCBS.vDif,
                    t.gCBS.vDevTrib,
                    t.gCBS.vCBS,
                    t.gCBS.vCredPres,
                    t.gCBS.vCredPresCondSus,
                    t.gMono.vIBSMono,
                    t.gMono.vCBSMono,
                    t.gMono.vIBSMonoReten,
                    t.gMono.vCBSMonoReten,
                    t.gMono.vIBSMonoRet,
                    t.gMono.vCBSMonoRet,
                    t.gEstornoCred.vIBSEstCred,
                    t.gEstornoCred.vCBSEstCred})
    if (!v.isZero()) return true;
  // Every listed amount is zero, so the totals count as not written.
  return false;
}
// A presumed credit as written: the amount goes only where no suspended one does.
const GCredPres* CredPres(const Det& d, GCredPres GCredPresOper::*group) {
  // Without a cCredPres code there is no presumed credit of the operation, whatever the sub-groups
  // hold.
  if (!HasCredPresOper(d)) return nullptr;
  // The group pointer selects the IBS or the CBS sub-group, so one helper serves both taxes.
  const GCredPres& c = d.imposto.IBSCBS.gCredPresOper.*group;
  // A sub-group whose pCredPres is not positive is treated as absent. Its amounts then add nothing
  // to the totals and are not checked by the UB125 to UB130 rules.
  return c.pCredPres > 0 ? &c : nullptr;
}
// The presumed credit that counts as taken: vCredPres when vCredPresCondSus is zero, otherwise
// nothing. The W48-10 and W56a-10 totals and the deduction in UB54a-10 use this value.
Decimal WrittenCredPres(const Det& d, GCredPres GCredPresOper::*group) {
  // Null here means either no cCredPres or a zero pCredPres.
  const GCredPres* c = CredPres(d, group);
  // A suspended amount makes the whole credit count as not taken, even when vCredPres is also
  // filled.
  return c && c->vCredPresCondSus.isZero() ? c->vCredPres : Decimal();
}
// The numeric value of cCredPres, so "04" and "4" both give 4. atoi gives 0 for text that does not
// start with a number, so such codes never match the code 4 the rules look for.
int CredPresCode(const Det& d) { return std::atoi(d.imposto.IBSCBS.gCredPresOper.cCredPres.c_str()); }

// The access key's parts: UF, issuer's CNPJ, model.
std::string KeyUF(const std::string& key) { return key.size() == 44 ? key.substr(0, 2) : std::string(); }
// The issuer's 14-character CNPJ, taken from characters 6 to 19 of a 44-character key. A key of
// any other length gives an empty string, which differs from any non-empty issuer number.
std::string KeyCnpj(const std::string& key) { return key.size() == 44 ? key.substr(6, 14) : std::string(); }
// The document model, taken from characters 20 and 21 of a 44-character key. A key of another
// length gives an empty string, which B25-100 rejects as neither "55" nor "65".
std::string KeyModel(const std::string& key) { return key.size() == 44 ? key.substr(20, 2) : std::string(); }

// A rule on the note as a whole.
Rule NoteRule(const char* id, int cStat, const char* xMotivo,
              std::optional<Values> (*check)(const NFe&, const DateTime&)) {
  // Builds a Rule from its id, cStat, message and check. The check sees the whole note and the
  // receipt time, and returns nullopt when the rule holds.
  return {id, cStat, xMotivo, check};
}

// A rule judged item by item; the first item that breaks it answers, named in the values.
using ItemCheck = std::optional<Values> (*)(const NFe&, const Det&, const DateTime&);
// Turns a per-item check into a check on the note. The check function pointer is captured by
// value. Items are visited in their order in det, and the scan stops at the first failure, so
// later items are not reported.
Rule ItemRule(const char* id, int cStat, const char* xMotivo, ItemCheck check) {
  return {id, cStat, xMotivo, [check](const NFe& n, const DateTime& receipt) -> std::optional<Values> {
            for (const Det& d : n.det)
              if (std::optional<Values> v = check(n, d, receipt)) {
                // nItem goes in front of the check's own values, so it is always the first value
                // reported.
                v->insert(v->begin(), {"nItem", Number(d.nItem)});
                return v;
              }
            // No item failed the check.
            return std::nullopt;
          }};
}

// An item's amount against the one its other fields give, within a cent. `expected` is empty where
// the rule does not apply to the item.
using Expected = std::optional<double> (*)(const NFe&, const Det&);
// Compares each item's written amount with the amount computed from its other fields. Example: vBC
// 100.00 at a rate of 0.9 expects 0.90. A written 0.91 passes, because the difference is within
// kCent, while 0.92 is rejected.
Rule ItemComputation(const char* id, int cStat, const char* xMotivo, const char* tag, Decimal (*declared)(const Det&),
                     Expected expected) {
  return {
      id, cStat, xMotivo, [=](const NFe& n, const DateTime&) -> std::optional<Values> {
        for (const Det& d : n.det) {
          // Empty means the rule does not apply to this item, for example because the group is
          // absent or not informed.
          const std::optional<double> e = expected(n, d);
          if (!e) continue;
          // The written amount goes through Cents before the comparison, and this value is also
          // the one reported.
          const Decimal written = Cents(declared(d));
          // The comparison is made in double, so the computed amount is never rounded. Only the
          // one-cent tolerance absorbs the difference.
          if (std::fabs(written.toDouble() - *e) <= kCent) continue;
          // Reports the first bad item with the written amount under the rule's tag and the
          // computed one under "calculado".
          return Values{{"nItem", Number(d.nItem)}, {tag, Text(written)}, {"calculado", Text(Decimal::fromDouble(*e))}};
        }
        // Every applicable item matched.
        return std::nullopt;
      }};
}

// A total of IBSCBSTot against the sum of the same amount over the items that carry it. Judged
// only when the note and its items carry the groups: totals without items are a rule of their own, and
// items never go without totals, which the writer always gives them.
Rule IbsCbsTotal(const char* id, int cStat, const char* xMotivo, const char* tag, Decimal (*total)(const IbsCbsTot&),
                 Decimal (*item)(const Det&)) {
  // Unlike ItemComputation, this check allows no tolerance: the total must equal the sum of the
  // items' amounts exactly. Example: items of 1.10 and 2.25 require a total of 3.35, and a total
  // of 3.36 is rejected.
  return {id, cStat, xMotivo, [=](const NFe& n, const DateTime&) -> std::optional<Values> {
            // Totals with no IBS/CBS item are left to W34-10, and a zero total group counts as
            // absent, so neither case is judged here.
            if (!HasIbsCbsTotal(n) || std::none_of(n.det.begin(), n.det.end(), HasIbsCbs)) return std::nullopt;
            Decimal sum;
            for (const Det& d : n.det)
              if (HasIbsCbs(d)) sum += Cents(item(d));
            // The declared total also goes through Cents, so both sides are compared on the same
            // footing.
            const Decimal declared = Cents(total(n.total.IBSCBSTot));
            // Decimal equality; any difference, even one cent, is reported.
            if (declared == sum) return std::nullopt;
            return Values{{tag, Text(declared)}, {"somaItens", Text(sum)}};
          }};
}

// The rates the technical note fixes for the transition years; none where it fixes none.
struct FixedRates {
  // The state's and the municipality's rates are fixed in every year RatesOf returns. pCBS is
  // optional because 2027 and 2028 fix none.
  double pIBSUF, pIBSMun;
  // An empty pCBS makes the CBS rate rule (UB56-10) pass for those years.
  std::optional<double> pCBS;
};
// Gives the fixed rates by year of issue: 2025 and 2026 give UF 0.10, municipality 0 and CBS 0.90;
// 2027 and 2028 give 0.05 for the state and for the municipality, with no CBS rate. Any other year
// gives nothing, and the FixedRate rules then pass.
std::optional<FixedRates> RatesOf(int year) {
  // In these years the municipal rate is fixed at 0, so any non-zero pIBSMun is rejected.
  if (year == 2025 || year == 2026) return FixedRates{0.10, 0, 0.90};
  if (year == 2027 || year == 2028) return FixedRates{0.05, 0.05, std::nullopt};
  return std::nullopt;
}
// A rate is the year's or zero: zero is due where the cClassTrib has regular taxation, which only
// the indicator tables tell.
Rule FixedRate(const char* id, int cStat, const char* xMotivo, const char* tag, double (*rate)(const GIBSCBS&),
               std::optional<double> (*fixed)(const FixedRates&)) {
  // Takes the year from dEmi. Each item with gIBSCBS must carry either that year's rate or zero.
  // Example: in 2026 a pCBS of 0.9 or 0 passes, and 0.8 is rejected.
  return {id, cStat, xMotivo, [=](const NFe& n, const DateTime&) -> std::optional<Values> {
            const std::optional<FixedRates> rates = RatesOf(n.ide.dEmi.year);
            // The selector picks this rule's rate out of the year's FixedRates; it can be empty
            // even when the year has rates.
            const std::optional<double> due = rates ? fixed(*rates) : std::nullopt;
            // No rate fixed for this rate in this year, so the rule does not apply.
            if (!due) return std::nullopt;
            for (const Det& d : n.det) {
              const GIBSCBS* g = Normal(d);
              // Items with another group, or without IBS/CBS, carry no rate to judge.
              if (!g) continue;
              const double r = rate(*g);
              // A rate counts as equal when it is within 1e-9. Zero is accepted because only the
              // indicator tables could say when zero is wrong.
              if (std::fabs(r - *due) < 1e-9 || std::fabs(r) < 1e-9) continue;
              // Reports the first item with another rate, together with the rate due for the year.
              return Values{{"nItem", Number(d.nItem)}, {tag, Rate(r)}, {"aliquotaDoAno", Rate(*due)}};
            }
            return std::nullopt;
          }};
}

// pAliqEfet = p × (1 − pRedAliq/100) [× (1 − pRedutor/100) in a government purchase], 4 decimals,
// rounded on the last.
double Round4(double v) { return std::floor(v * 10000 + 0.5 + 1e-7) / 10000; }
// G is the type of the sphere group (state, municipality or CBS). The two member pointers select
// that sphere and its nominal rate, so one template serves UB28-10, UB47-10 and UB66-10.
template <class G>
Rule EffectiveRate(const char* id, int cStat, const char* xMotivo, G GIBSCBS::*group, double G::*rate) {
  // Applies only to items with gIBSCBS whose sphere has the reduction group informed. Example:
  // pCBS 0.9 with pRedAliq 60 gives 0.36. In a government purchase with pRedutor 10 this becomes
  // 0.324, so a written pAliqEfet of 0.3240 passes.
  return {id, cStat, xMotivo, [=](const NFe& n, const DateTime&) -> std::optional<Values> {
            for (const Det& d : n.det) {
              const GIBSCBS* g = Normal(d);
              // Without gRed there is no effective rate to check. The item's amounts are then
              // computed with the nominal rate, as RateOf shows.
              if (!g || !Informado((g->*group).gRed)) continue;
              const G& s = g->*group;
              double expected = s.*rate * (1 - s.gRed.pRedAliq / 100);
              // The government reduction applies to every sphere alike and comes from the note,
              // not from the item.
              if (GovernmentPurchase(n)) expected *= 1 - n.ide.gCompraGov.pRedutor / 100;
              // Both the expected and the written rate are rounded to four places before the
              // comparison, so a written rate with more decimal places is judged as rounded.
              expected = Round4(expected);
              // After rounding, the two rates must match within 1e-9; there is no tolerance of a
              // rate step.
              if (std::fabs(Round4(s.gRed.pAliqEfet) - expected) < 1e-9) continue;
              return Values{
                  {"nItem", Number(d.nItem)}, {"pAliqEfet", Rate(s.gRed.pAliqEfet)}, {"calculado", Rate(expected)}};
            }
            return std::nullopt;
          }};
}

// The rate an item's amount is computed with: the effective one when the rate is reduced.
template <class G> double RateOf(const G& s, double G::*rate) { return Informado(s.gRed) ? s.gRed.pAliqEfet : s.*rate; }
// vIBSUF, vIBSMun, vCBS = vBC × rate / 100 − vDif − vDevTrib.
template <class G, double G::*rate, G GIBSCBS::*group> std::optional<double> SphereAmount(const NFe&, const Det& d) {
  // Computes vBC × rate / 100 − vDif − vDevTrib, using the effective rate when gRed is informed.
  // Example: vBC 1000.00 at pCBS 0.9 with vDif 2.00 and vDevTrib 0 expects 9.00 − 2.00 = 7.00.
  const GIBSCBS* g = Normal(d);
  // Items without gIBSCBS are skipped by ItemComputation.
  if (!g) return std::nullopt;
  const G& s = g->*group;
  // vBC and both deductions go through Cents before the arithmetic, and the result is left
  // unrounded.
  return Cents(g->vBC).toDouble() * RateOf(s, rate) / 100 - Cents(s.gDif.vDif).toDouble() -
         Cents(s.gDevTrib.vDevTrib).toDouble();
}
// vDif = vBC × rate / 100 × pDif / 100.
template <class G, double G::*rate, G GIBSCBS::*group> std::optional<double> Deferral(const NFe&, const Det& d) {
  // vBC × rate / 100 × pDif / 100. Example: vBC 1000.00 at pIBSUF 0.1 gives 1.00, and with pDif 50
  // gives 0.50.
  const GIBSCBS* g = Normal(d);
  // The deferral is checked only when the sphere's gDif group is informed.
  if (!g || !Informado((g->*group).gDif)) return std::nullopt;
  const G& s = g->*group;
  // The rate is the same one SphereAmount uses: the effective rate when reduced, otherwise the
  // nominal one. The devolved amount is not subtracted.
  return Cents(g->vBC).toDouble() * RateOf(s, rate) / 100 * s.gDif.pDif / 100;
}
// vTribReg* = vBC × pAliqEfetReg* / 100.
template <double GTribRegular::*rate> std::optional<double> RegularAmount(const NFe&, const Det& d) {
  // vBC × the regular effective rate / 100, taken as written, with no reduction applied. Example:
  // vBC 200.00 at 0.05 expects 0.10.
  const GIBSCBS* g = Normal(d);
  // The regular-taxation group counts only when its CSTReg is not the empty marker.
  if (!g || g->gTribRegular.CSTReg == cstIBSCBSVazio) return std::nullopt;
  // The same base, vBC, serves all three regular rates, each selected by the template's member
  // pointer.
  return Cents(g->vBC).toDouble() * g->gTribRegular.*rate / 100;
}

// Item amounts the totals add up, as the layout writes them.
template <class Get> Decimal InNormal(const Det& d, Get get) {
  // The amount from gIBSCBS, or the default Decimal when the item writes another group. Monophasic
  // or credit-transfer items therefore add nothing to the normal totals.
  const GIBSCBS* g = Normal(d);
  return g ? get(*g) : Decimal();
}
// The monophasic counterpart of InNormal, feeding the gMono totals.
template <class Get> Decimal InMono(const Det& d, Get get) {
  // Null when the written group is not gIBSCBSMono.
  const GIBSCBSMono* m = Mono(d);
  return m ? get(*m) : Decimal();
}

// Adds calendar months and keeps the day, clamped to the last day of the target month. Example:
// 2024-11-30 plus 3 gives total 24301, which is year 2025, month 2, day 30 clamped to 28, so
// 2025-02-28.
DateTime MonthsLater(const DateTime& d, int months) {
  // Counts months from year zero, so the year rolls over by integer division; callers only pass
  // positive months.
  const int total = d.year * 12 + (d.month - 1) + months;
  // The result keeps only the date; its time fields are left at their defaults.
  DateTime out{total / 12, total % 12 + 1, d.day};
  // Month lengths of a common year; February gets its extra day from the leap test below.
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian leap years: 2024 and 2000 are leap years, 1900 is not.
  const bool leap = (out.year % 4 == 0 && out.year % 100 != 0) || out.year % 400 == 0;
  const int last = kDays[out.month - 1] + (out.month == 2 && leap ? 1 : 0);
  // Clamping keeps the date valid. Without it, adding 3 months to 2024-11-30 would give a February
  // 30.
  if (out.day > last) out.day = last;
  return out;
}
// dPrevEntrega is measured from the exit, or from the emission when the note has no exit.
const DateTime& DeliveryBase(const NFe& n) { return n.ide.dSaiEnt.isNull() ? n.ide.dEmi : n.ide.dSaiEnt; }
// A day count built from the date alone, so time of day and offset play no part. The
// delivery-forecast rules compare whole days with it.
long DayOf(const DateTime& d) { return DateTime::date(d.year, d.month, d.day).daysFromEpoch(); }

// True when tpNFCredito equals any of the listed codes exactly. An empty tpNFCredito matches none
// of the codes passed here.
bool CreditType(const NFe& n, std::initializer_list<const char*> types) {
  for (const char* t : types)
    if (n.ide.tpNFCredito == t) return true;
  return false;
}
// The same exact-match test on tpNFDebito.
bool DebitType(const NFe& n, std::initializer_list<const char*> types) {
  for (const char* t : types)
    if (n.ide.tpNFDebito == t) return true;
  return false;
}
// B25-30/B25-40: a complementary note, or a credit note of fines, return or reduction, refers to
// exactly one note.
bool RefersToOneNote(const NFe& n) {
  // A complementary note always qualifies; a credit note qualifies only for types 01, 03 and 04.
  // Type 02 is instead forbidden any NFref by B25-65.
  return n.ide.finNFe == fnComplementar || (n.ide.finNFe == fnCredito && CreditType(n, {"01", "03", "04"}));
}
// B25-50/B25-60: the referenced note must be the issuer's own.
bool RefersToOwnNote(const NFe& n) { return n.ide.finNFe == fnComplementar || CreditType(n, {"03", "04"}); }

// Return CFOPs that need no referenced document.
bool ReturnWithoutReference(const std::string& cfop) {
  // Exact match against six CFOPs; VC02-14 exempts items with these from needing a reference.
  for (const char* c : {"1201", "1202", "1410", "1411", "5921", "6921"})
    if (cfop == c) return true;
  return false;
}

} // namespace

// Builds a fresh list on each call, in the order written here. Each check returns nullopt when the
// note complies, or named values describing the first breach found.
std::vector<Rule> ReformRules() {
  return {
      // --- ide: delivery forecast -----------------------------------------------------------------
      NoteRule("B10a-10", 1153, "Rejeição: NFC-e com data de previsão de entrega",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 // Model 65 may not carry a delivery forecast at all; a null dPrevEntrega means
                 // none was written.
                 if (!Model65(n) || n.ide.dPrevEntrega.isNull()) return std::nullopt;
                 return Values{{"mod", "65"}, {"dPrevEntrega", n.ide.dPrevEntrega.isoDate()}};
               }),
      NoteRule("B10a-20", 1154, "Rejeição: Data de previsão de entrega posterior ao permitido",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 // Delivery rules for model 55 only: the forecast may be at most three months
                 // after dSaiEnt, or after dEmi when there is no exit date.
                 if (Model65(n) || n.ide.dPrevEntrega.isNull()) return std::nullopt;
                 // Example: with no exit date and dEmi 2025-01-31, the limit is 2025-04-30, so a
                 // forecast of 2025-05-01 is rejected.
                 const DateTime limit = MonthsLater(DeliveryBase(n), 3);
                 // The comparison is by whole day, so a forecast on the limit day itself passes.
                 if (DayOf(n.ide.dPrevEntrega) <= DayOf(limit)) return std::nullopt;
                 return Values{{"dPrevEntrega", n.ide.dPrevEntrega.isoDate()}, {"limite", limit.isoDate()}};
               }),
      NoteRule("B10a-30", 1155, "Rejeição: Data de previsão de entrega anterior ao permitido",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 if (Model65(n) || n.ide.dPrevEntrega.isNull()) return std::nullopt;
                 // A forecast on the base day itself passes; only an earlier day is rejected.
                 if (DayOf(n.ide.dPrevEntrega) >= DayOf(DeliveryBase(n))) return std::nullopt;
                 // The base date is reported as the limit that was crossed.
                 return Values{{"dPrevEntrega", n.ide.dPrevEntrega.isoDate()}, {"limite", DeliveryBase(n).isoDate()}};
               }),
      NoteRule("B10a-40", 1156,
               "Rejeição: Data de previsão de entrega não permitida para a finalidade de emissão informada",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 // A forecast is allowed only with the normal and return (devolução) purposes; any
                 // other purpose carrying one is rejected.
                 if (n.ide.dPrevEntrega.isNull() || n.ide.finNFe == fnNormal || n.ide.finNFe == fnDevolucao)
                   return std::nullopt;
                 return Values{{"dPrevEntrega", n.ide.dPrevEntrega.isoDate()}, {"finNFe", Code(n.ide.finNFe)}};
               }),
      NoteRule("B10a-50", 1157,
               "Rejeição: Data de previsão de entrega não permitida para a modalidade de frete informada",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 // Freight modes that this rule lets carry no forecast.
                 const ModFrete m = n.transp.modFrete;
                 // The forecast is rejected for freight on the recipient's account, transport by
                 // the recipient and no freight; every other mode passes.
                 if (n.ide.dPrevEntrega.isNull() ||
                     (m != mfContaDestinatario && m != mfProprioDestinatario && m != mfSemFrete))
                   return std::nullopt;
                 return Values{{"dPrevEntrega", n.ide.dPrevEntrega.isoDate()},
                               {"modFrete", std::string(codeOf(kModFrete, m))}};
               }),
      // --- ide: purpose, credit and debit notes, referenced notes -------------------------------
      NoteRule("B25-30", 254, "Rejeição: NF-e não possui NF referenciada",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 // A note that must refer to exactly one note, but lists no NFref, breaks the
                 // rule.
                 if (!RefersToOneNote(n) || !n.ide.NFref.empty()) return std::nullopt;
                 return Values{{"finNFe", Code(n.ide.finNFe)}, {"tpNFCredito", n.ide.tpNFCredito}, {"NFref", "0"}};
               }),
      NoteRule("B25-40", 255, "Rejeição: NF-e possui mais de uma NF referenciada",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 // Two or more NFref entries break the same requirement from the other side.
                 if (!RefersToOneNote(n) || n.ide.NFref.size() <= 1) return std::nullopt;
                 return Values{{"finNFe", Code(n.ide.finNFe)},
                               {"tpNFCredito", n.ide.tpNFCredito},
                               {"NFref", Number(static_cast<int>(n.ide.NFref.size()))}};
               }),
      NoteRule("B25-50", 269, "Rejeição: CNPJ/CPF Emitente da NF-e difere do CNPJ/CPF da NF Referenciada",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 // Only complementary notes and credit notes of types 03 and 04 must reference the
                 // issuer's own note.
                 if (!RefersToOwnNote(n)) return std::nullopt;
                 // Entries without an NF-e key (refNFe empty) are references of another kind and
                 // are skipped; the first mismatch is reported.
                 for (const NFRef& r : n.ide.NFref)
                   if (!r.refNFe.empty() && KeyCnpj(r.refNFe) != Digits(n.emit.CNPJCPF))
                     return Values{{"CNPJ", Digits(n.emit.CNPJCPF)}, {"CNPJReferenciada", KeyCnpj(r.refNFe)}};
                 return std::nullopt;
               }),
      NoteRule("B25-60", 678, "Rejeição: NF referenciada com UF diferente desta NF-e",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 // Same scope as B25-50. The key's first two characters are compared with cUF
                 // written as decimal text.
                 if (!RefersToOwnNote(n)) return std::nullopt;
                 for (const NFRef& r : n.ide.NFref)
                   if (!r.refNFe.empty() && KeyUF(r.refNFe) != Number(n.ide.cUF))
                     return Values{{"cUF", Number(n.ide.cUF)}, {"cUFReferenciada", KeyUF(r.refNFe)}};
                 return std::nullopt;
               }),
      NoteRule("B25-65", 1027, "Rejeição: NF referenciada informada indevidamente",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 // Credit type 02 may not reference any note.
                 if (n.ide.tpNFCredito != "02" || n.ide.NFref.empty()) return std::nullopt;
                 return Values{{"tpNFCredito", "02"}, {"NFref", Number(static_cast<int>(n.ide.NFref.size()))}};
               }),
      NoteRule("B25-100", 1003,
               "Rejeição: NF-e de crédito faz referência a documento fiscal diferente de NF-e modelo 55",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 // Only credit notes are checked here; entries without an NF-e key are skipped.
                 if (n.ide.finNFe != fnCredito) return std::nullopt;
                 for (const NFRef& r : n.ide.NFref) {
                   if (r.refNFe.empty()) continue;
                   const std::string model = KeyModel(r.refNFe);
                   // Model 55 is always accepted; model 65 is accepted only for credit type 03. A
                   // key of the wrong length gives an empty model and is rejected.
                   if (model != "55" && !(model == "65" && n.ide.tpNFCredito == "03"))
                     return Values{{"tpNFCredito", n.ide.tpNFCredito}, {"modReferenciada", model}};
                 }
                 return std::nullopt;
               }),
      NoteRule("B25-110", 1161, "Rejeição: Tipo de Operação incompatível com NF-e de Crédito",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 // A credit note must be an entry (tpNF entrada); the values report the fixed
                 // codes of the failing case.
                 if (n.ide.finNFe != fnCredito || n.ide.tpNF == tnEntrada) return std::nullopt;
                 return Values{{"finNFe", "5"}, {"tpNF", "1"}};
               }),
      NoteRule("B25-120", 1162, "Rejeição: Tipo de Operação incompatível com NF-e de Débito",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 // A debit note must be an exit (tpNF saída).
                 if (n.ide.finNFe != fnDebito || n.ide.tpNF == tnSaida) return std::nullopt;
                 return Values{{"finNFe", "6"}, {"tpNF", "0"}};
               }),
      NoteRule("B25.1-10", 1139, "Rejeição: Tipo de nota de crédito/débito informado indevidamente",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 // A debit type written on a note whose purpose is not debit is rejected.
                 if (n.ide.tpNFDebito.empty() || n.ide.finNFe == fnDebito) return std::nullopt;
                 return Values{{"tpNFDebito", n.ide.tpNFDebito}, {"finNFe", Code(n.ide.finNFe)}};
               }),
      NoteRule("B25.1-20", 1009, "Rejeição: Não informado tipo de nota de crédito/débito",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 // A debit note must state its debit type.
                 if (n.ide.finNFe != fnDebito || !n.ide.tpNFDebito.empty()) return std::nullopt;
                 return Values{{"finNFe", "6"}, {"tpNFDebito", ""}};
               }),
      NoteRule("B25.2-10", 1163, "Rejeição: Tipo de nota de crédito informado indevidamente",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 // A credit type written on a note whose purpose is not credit is rejected.
                 if (n.ide.tpNFCredito.empty() || n.ide.finNFe == fnCredito) return std::nullopt;
                 return Values{{"tpNFCredito", n.ide.tpNFCredito}, {"finNFe", Code(n.ide.finNFe)}};
               }),
      NoteRule("B25.2-20", 1164, "Rejeição: Não informado tipo de nota de crédito",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 // A credit note must state its credit type.
                 if (n.ide.finNFe != fnCredito || !n.ide.tpNFCredito.empty()) return std::nullopt;
                 return Values{{"finNFe", "5"}, {"tpNFCredito", ""}};
               }),
      NoteRule("B25.2-30", 1145, "Rejeição: Tipo de nota de crédito só pode ser usado a partir de janeiro/2029.",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 // Credit type 02 is judged by the year of dEmi alone: any date in 2029 or later
                 // passes.
                 if (n.ide.tpNFCredito != "02" || n.ide.dEmi.year >= 2029) return std::nullopt;
                 return Values{{"tpNFCredito", "02"}, {"dhEmi", n.ide.dEmi.isoDate()}};
               }),
      NoteRule("B25.2-40", 1152, "Rejeição: Tipo de Operação incompatível com NF-e de Crédito do tipo Retorno",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 // A credit note of type 03 must be an entry.
                 if (n.ide.tpNFCredito != "03" || n.ide.tpNF == tnEntrada) return std::nullopt;
                 return Values{{"tpNFCredito", "03"}, {"tpNF", "1"}};
               }),
      NoteRule("B25b-50", 1004, "Rejeição: NFC-e de entrega em domicílio e não informado endereço do destinatário",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 // A home-delivery NFC-e (indPres 4) must carry the recipient's address; only the
                 // street, xLgr, is tested.
                 if (!Model65(n) || n.ide.indPres != pcEntregaDomicilio || !n.dest.enderDest.xLgr.empty())
                   return std::nullopt;
                 return Values{{"indPres", "4"}, {"enderDest", ""}};
               }),
      NoteRule("B25b-60", 1000, "Rejeição: Município do fato gerador do IBS informado indevidamente",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 // On model 65, a non-zero cMunFGIBS is allowed only for in-person operations
                 // outside the establishment; zero means the field is absent.
                 if (!Model65(n) || n.ide.cMunFGIBS == 0 || n.ide.indPres == pcPresencialForaEstabelecimento)
                   return std::nullopt;
                 return Values{{"cMunFGIBS", Number(n.ide.cMunFGIBS)},
                               {"indPres", std::string(codeOf(kPresencaComprador, n.ide.indPres))}};
               }),
      NoteRule("B25b-70", 1005,
               "Rejeição: Operação presencial fora do estabelecimento sem informação do município do fato "
               "gerador do IBS",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 // The converse: such an operation on model 65 must carry cMunFGIBS.
                 if (!Model65(n) || n.ide.indPres != pcPresencialForaEstabelecimento || n.ide.cMunFGIBS != 0)
                   return std::nullopt;
                 return Values{{"indPres", "5"}, {"cMunFGIBS", ""}};
               }),
      // --- ide: government purchase ---------------------------------------------------------------
      NoteRule(
          "B31-10", 1006, "Rejeição: NFCe com grupo de compra governamental",
          [](const NFe& n, const DateTime&) -> std::optional<Values> {
            // Model 65 may not carry the government-purchase group.
            if (!Model65(n) || !GovernmentPurchase(n)) return std::nullopt;
            return Values{{"mod", "65"}, {"tpEnteGov", std::string(codeOf(kTpEnteGov, n.ide.gCompraGov.tpEnteGov))}};
          }),
      ItemRule("B32-10", 1008,
               "Rejeição: Nota de compra governamental e alíquota dos outros entes informada incorretamente",
               [](const NFe& n, const Det& d, const DateTime&) -> std::optional<Values> {
                 // From 2027, in a government purchase, each item's rates of the spheres other
                 // than the buying entity must be zero.
                 const GIBSCBS* g = Normal(d);
                 const int year = n.ide.dEmi.year;
                 // Before 2027, outside a government purchase, or without gIBSCBS, the item
                 // passes.
                 if (!g || !GovernmentPurchase(n) || year < 2027) return std::nullopt;
                 const double uf = g->gIBSUF.pIBSUF, mun = g->gIBSMun.pIBSMun, cbs = g->gCBS.pCBS;
                 bool wrong = false;
                 // Example: in 2030 a state purchase with pCBS 0.9 and pIBSMun 0 passes; from 2033
                 // the same pCBS is rejected.
                 switch (n.ide.gCompraGov.tpEnteGov) {
                 // The Union may carry only CBS, so the state and municipal rates must both be
                 // zero.
                 case tcgUniao: wrong = uf > 0 || mun > 0; break;
                 case tcgEstados:
                 // States and the Federal District must carry no municipal rate, and from 2033 no
                 // CBS rate either.
                 case tcgDistritoFederal: wrong = mun > 0 || (year >= 2033 && cbs > 0); break;
                 // Municipalities must carry no state rate, and from 2033 no CBS rate either.
                 case tcgMunicipios: wrong = uf > 0 || (year >= 2033 && cbs > 0); break;
                 // Cannot be reached past the GovernmentPurchase guard; it keeps the switch
                 // complete.
                 case tcgNenhum: break;
                 }
                 // All three rates are reported together so the wrong one can be seen.
                 if (!wrong) return std::nullopt;
                 return Values{{"tpEnteGov", std::string(codeOf(kTpEnteGov, n.ide.gCompraGov.tpEnteGov))},
                               {"pIBSUF", Rate(uf)},
                               {"pIBSMun", Rate(mun)},
                               {"pCBS", Rate(cbs)}};
               }),
      NoteRule("B34-10", 1140,
               "Rejeição: NF-e de recebimento de pagamento do ente governamental sem nota de fornecimento "
               "referenciada",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 // A government-payment receipt (tpOperGov 2) needs at least one NFref with an
                 // NF-e key; references of other kinds do not count.
                 if (n.ide.gCompraGov.tpOperGov != togRecebimentoPagamento) return std::nullopt;
                 for (const NFRef& r : n.ide.NFref)
                   if (!r.refNFe.empty()) return std::nullopt;
                 // Reached only when no entry carries an NF-e key, including the case of an empty
                 // NFref.
                 return Values{{"tpOperGov", "2"}, {"refNFe", ""}};
               }),
      // --- items: fuel, classification -----------------------------------------------------------
      ItemRule("LA01-30", 1106,
               "Rejeição: Não informado grupo de combustível para cClassTrib de Combustível [nItem: 999]",
               [](const NFe&, const Det& d, const DateTime&) -> std::optional<Values> {
                 // Applies to cClassTrib 410013 and to every code that starts with "620"; rfind at
                 // position 0 tests the prefix.
                 const std::string& c = d.imposto.IBSCBS.cClassTrib;
                 // The fuel group counts as written when cProdANP is positive.
                 if (!HasIbsCbs(d) || (c != "410013" && c.rfind("620", 0) != 0) || d.prod.comb.cProdANP > 0)
                   return std::nullopt;
                 return Values{{"cClassTrib", c}, {"comb", ""}};
               }),
      ItemRule("UB14-40", 1057,
               "Rejeição: Finalidade da NFe informada incorretamente para esta Classificação Tributária do IBS e "
               "da CBS [nItem: 999]",
               [](const NFe& n, const Det& d, const DateTime&) -> std::optional<Values> {
                 // cClassTrib 620005 is accepted only in a credit note.
                 if (!HasIbsCbs(d) || d.imposto.IBSCBS.cClassTrib != "620005" || n.ide.finNFe == fnCredito)
                   return std::nullopt;
                 return Values{{"cClassTrib", "620005"}, {"finNFe", Code(n.ide.finNFe)}};
               }),
      // --- items: IBS of the state ---------------------------------------------------------------
      FixedRate(
          "UB18-10", 1026, "Rejeição: Alíquota do IBS da UF inválida [nItem: 999]", "pIBSUF",
          [](const GIBSCBS& g) { return g.gIBSUF.pIBSUF; },
          [](const FixedRates& r) -> std::optional<double> { return r.pIBSUF; }),
      ItemComputation(
          "UB23-10", 1031, "Rejeição: Valor do Diferimento da UF difere do calculado [nItem: 999]", "vDif",
          [](const Det& d) { return d.imposto.IBSCBS.gIBSCBS.gIBSUF.gDif.vDif; },
          Deferral<GIBSUF, &GIBSUF::pIBSUF, &GIBSCBS::gIBSUF>),
      EffectiveRate("UB28-10", 1035,
                    "Rejeição: Valor da Alíquota Efetiva do IBS da UF calculado incorretamente [nItem: 999]",
                    &GIBSCBS::gIBSUF, &GIBSUF::pIBSUF),
      ItemComputation(
          "UB35-10", 1041, "Rejeição: Valor do IBS da UF difere do calculado [nItem: 999]", "vIBSUF",
          [](const Det& d) { return d.imposto.IBSCBS.gIBSCBS.gIBSUF.vIBSUF; },
          SphereAmount<GIBSUF, &GIBSUF::pIBSUF, &GIBSCBS::gIBSUF>),
      // --- items: IBS of the municipality --------------------------------------------------------
      FixedRate(
          "UB37-10", 1036, "Rejeição: Alíquota do IBS do Município inválida [nItem: 999]", "pIBSMun",
          [](const GIBSCBS& g) { return g.gIBSMun.pIBSMun; },
          [](const FixedRates& r) -> std::optional<double> { return r.pIBSMun; }),
      ItemComputation(
          "UB42-10", 1045, "Rejeição: Valor do Diferimento do Município difere do calculado [nItem: 999]", "vDif",
          [](const Det& d) { return d.imposto.IBSCBS.gIBSCBS.gIBSMun.gDif.vDif; },
          Deferral<GIBSMun, &GIBSMun::pIBSMun, &GIBSCBS::gIBSMun>),
      EffectiveRate("UB47-10", 1047,
                    "Rejeição: Valor da Alíquota Efetiva do IBS do Município calculado incorretamente [nItem: 999]",
                    &GIBSCBS::gIBSMun, &GIBSMun::pIBSMun),
      ItemComputation(
          "UB54-10", 1052, "Rejeição: Valor do IBS Municipal difere do calculado [nItem: 999]", "vIBSMun",
          [](const Det& d) { return d.imposto.IBSCBS.gIBSCBS.gIBSMun.vIBSMun; },
          SphereAmount<GIBSMun, &GIBSMun::pIBSMun, &GIBSCBS::gIBSMun>),
      // vIBS = vIBSUF + vIBSMun − vCredPres; whether the presumed credit is deducted is the cCredPres
      // table's to say, so with a presumed credit either sum stands.
      ItemRule("UB54a-10", 1150, "Rejeição: Valor do IBS do Item (vIBS) difere do calculado [nItem: 999]",
               [](const NFe&, const Det& d, const DateTime&) -> std::optional<Values> {
                 // Applies only to items with gIBSCBS.
                 const GIBSCBS* g = Normal(d);
                 if (!g) return std::nullopt;
                 // The gross IBS is the state's amount plus the municipality's, each in cents.
                 const Decimal gross = Cents(g->gIBSUF.vIBSUF) + Cents(g->gIBSMun.vIBSMun);
                 // Zero when the IBS presumed credit is absent, has a zero percent, or is
                 // suspended.
                 const Decimal credit = Cents(WrittenCredPres(d, &GCredPresOper::gIBSCredPres));
                 const double vIBS = Cents(g->vIBS).toDouble();
                 // Example: UF 5.00, municipality 3.00 and a credit of 1.00. vIBS may be 8.00
                 // here, or 7.00 on the next check; 7.50 is rejected and reported with 7.00 as
                 // computed.
                 if (std::fabs(vIBS - gross.toDouble()) <= kCent) return std::nullopt;
                 // The net sum is tried only when a credit was taken; otherwise only the gross sum
                 // is allowed.
                 if (!credit.isZero() && std::fabs(vIBS - (gross - credit).toDouble()) <= kCent) return std::nullopt;
                 // The reported figure is gross minus credit, which is the gross sum when there is
                 // no credit.
                 return Values{{"vIBS", Text(g->vIBS)}, {"calculado", Text(gross - credit)}};
               }),
      // --- items: CBS -----------------------------------------------------------------------------
      FixedRate(
          "UB56-10", 1037, "Rejeição: Alíquota da CBS inválida [nItem: 999]", "pCBS",
          [](const GIBSCBS& g) { return g.gCBS.pCBS; }, [](const FixedRates& r) { return r.pCBS; }),
      ItemComputation(
          "UB61-10", 1062, "Rejeição: Valor do Diferimento da CBS difere do calculado [nItem: 999]", "vDif",
          [](const Det& d) { return d.imposto.IBSCBS.gIBSCBS.gCBS.gDif.vDif; },
          Deferral<GCBS, &GCBS::pCBS, &GIBSCBS::gCBS>),
      EffectiveRate("UB66-10", 1064, "Rejeição: Valor da Alíquota Efetiva da CBS calculado incorretamente [nItem: 999]",
                    &GIBSCBS::gCBS, &GCBS::pCBS),
      ItemComputation(
          "UB67-10", 1069, "Rejeição: Valor da CBS difere do calculado [nItem: 999]", "vCBS",
          [](const Det& d) { return d.imposto.IBSCBS.gIBSCBS.gCBS.vCBS; },
          SphereAmount<GCBS, &GCBS::pCBS, &GIBSCBS::gCBS>),
      // --- items: regular taxation ---------------------------------------------------------------
      ItemComputation(
          "UB72-10", 1040, "Rejeição: Valor do Tributo Regular da UF difere do calculado [nItem: 999]", "vTribRegIBSUF",
          [](const Det& d) { return d.imposto.IBSCBS.gIBSCBS.gTribRegular.vTribRegIBSUF; },
          RegularAmount<&GTribRegular::pAliqEfetRegIBSUF>),
      ItemComputation(
          "UB72b-10", 1051, "Rejeição: Valor do Tributo Regular do Município difere do calculado [nItem: 999]",
          "vTribRegIBSMun", [](const Det& d) { return d.imposto.IBSCBS.gIBSCBS.gTribRegular.vTribRegIBSMun; },
          RegularAmount<&GTribRegular::pAliqEfetRegIBSMun>),
      ItemComputation(
          "UB72d-10", 1068, "Rejeição: Valor do Tributo Regular da CBS difere do calculado [nItem: 999]", "vTribRegCBS",
          [](const Det& d) { return d.imposto.IBSCBS.gIBSCBS.gTribRegular.vTribRegCBS; },
          RegularAmount<&GTribRegular::pAliqEfetRegCBS>),
      // --- items: government purchase ------------------------------------------------------------
      ItemRule("UB82a-10", 1141,
               "Rejeição: Grupo de informações da composição do valor do IBS e da CBS em compras governamentais "
               "não informado [nItem: 999]",
               [](const NFe& n, const Det& d, const DateTime&) -> std::optional<Values> {
                 // In a government purchase, every gIBSCBS item must carry gTribCompraGov.
                 const GIBSCBS* g = Normal(d);
                 // Items with another group are not asked for it.
                 if (!g || !GovernmentPurchase(n) || Informado(g->gTribCompraGov)) return std::nullopt;
                 return Values{{"tpEnteGov", std::string(codeOf(kTpEnteGov, n.ide.gCompraGov.tpEnteGov))},
                               {"gTribCompraGov", ""}};
               }),
      ItemRule("UB82a-20", 1142,
               "Rejeição: Soma dos valores de IBS e CBS em compras governamentais divergente [nItem: 999]",
               [](const NFe&, const Det& d, const DateTime&) -> std::optional<Values> {
                 // Applies wherever gTribCompraGov is informed, whether or not the note is a
                 // government purchase; that mismatch is UB82a-30's.
                 const GIBSCBS* g = Normal(d);
                 if (!g || !Informado(g->gTribCompraGov)) return std::nullopt;
                 const GTribCompraGov& t = g->gTribCompraGov;
                 // The tax the other entities would have charged, in cents.
                 const Decimal trib = Cents(t.vTribIBSUF) + Cents(t.vTribIBSMun) + Cents(t.vTribCBS);
                 // The tax actually due on the item: state, municipality and CBS, in cents.
                 const Decimal due = Cents(g->gIBSUF.vIBSUF) + Cents(g->gIBSMun.vIBSMun) + Cents(g->gCBS.vCBS);
                 // A difference of up to four cents is tolerated. Example: 10.03 against 10.00
                 // passes, and 10.05 is rejected.
                 if (std::fabs((trib - due).toDouble()) <= 0.04 + 1e-9) return std::nullopt;
                 return Values{{"somaVTrib", Text(trib)}, {"somaIBSCBS", Text(due)}};
               }),
      ItemRule("UB82a-30", 1144,
               "Rejeição: Grupo de informações da composição do valor do IBS e da CBS em compras governamentais "
               "informado indevidamente [nItem: 999]",
               [](const NFe& n, const Det& d, const DateTime&) -> std::optional<Values> {
                 // gTribCompraGov is rejected when the note is not a government purchase.
                 const GIBSCBS* g = Normal(d);
                 if (!g || GovernmentPurchase(n) || !Informado(g->gTribCompraGov)) return std::nullopt;
                 return Values{{"gCompraGov", ""}, {"gTribCompraGov", "informado"}};
               }),
      // --- items: credit transfer, competence adjustment ---------------------------------------
      ItemRule("UB106-30", 1133, "Rejeição: Finalidade de Emissão da Nota Fiscal incompatível com o CST [nItem: 999]",
               [](const NFe& n, const Det& d, const DateTime&) -> std::optional<Values> {
                 // An item whose written group is gTransfCred needs a debit note.
                 if (GrupoEscrito(d.imposto.IBSCBS) != GrupoIbsCbs::gTransfCred || n.ide.finNFe == fnDebito)
                   return std::nullopt;
                 return Values{{"gTransfCred", "informado"}, {"finNFe", Code(n.ide.finNFe)}};
               }),
      ItemRule("UB106-31", 1168, "Rejeição: Tipo de Nota de Débito incompatível com o CST [nItem: 999]",
               [](const NFe& n, const Det& d, const DateTime&) -> std::optional<Values> {
                 // gTransfCred also needs debit type 01 or 05; this test alone passes when the
                 // purpose is wrong but the type matches.
                 if (GrupoEscrito(d.imposto.IBSCBS) != GrupoIbsCbs::gTransfCred || DebitType(n, {"01", "05"}))
                   return std::nullopt;
                 return Values{{"gTransfCred", "informado"}, {"tpNFDebito", n.ide.tpNFDebito}};
               }),
      ItemRule("UB112-30", 1171,
               "Rejeição: Valor do IBS ou da CBS deve ser maior que zero no ajuste de competência [nItem: 999]",
               [](const NFe&, const Det& d, const DateTime&) -> std::optional<Values> {
                 // The competence adjustment must carry a positive IBS or a positive CBS amount.
                 const GAjusteCompet& a = d.imposto.IBSCBS.gAjusteCompet;
                 // Either amount being above the default Decimal is enough; both at or below it is
                 // rejected.
                 if (GrupoEscrito(d.imposto.IBSCBS) != GrupoIbsCbs::gAjusteCompet || a.vIBS > Decimal() ||
                     a.vCBS > Decimal())
                   return std::nullopt;
                 return Values{{"vIBS", Text(a.vIBS)}, {"vCBS", Text(a.vCBS)}};
               }),
      // --- items: presumed credit of the operation -----------------------------------------------
      ItemRule("UB120-10", 1049, "Rejeição: Não é permitido o uso de Crédito Presumido na NFC-e modelo 65 [nItem: 999]",
               [](const NFe& n, const Det& d, const DateTime&) -> std::optional<Values> {
                 // An NFC-e item with IBS/CBS may not carry a presumed credit of the operation.
                 if (!Model65(n) || !HasIbsCbs(d) || !HasCredPresOper(d)) return std::nullopt;
                 return Values{{"mod", "65"}, {"cCredPres", d.imposto.IBSCBS.gCredPresOper.cCredPres}};
               }),
      ItemRule("UB125-10", 1107,
               "Rejeição: Valor do Crédito Presumido do IBS não pode ser superior a vProd [nItem: 999]",
               [](const NFe&, const Det& d, const DateTime&) -> std::optional<Values> {
                 // Applies only to code 4 with a positive pCredPres.
                 const GCredPres* c = CredPres(d, &GCredPresOper::gIBSCredPres);
                 // The comparison is in cents, so a credit equal to vProd passes.
                 if (!HasIbsCbs(d) || !c || CredPresCode(d) != 4 || Cents(c->vCredPres) <= Cents(d.prod.vProd))
                   return std::nullopt;
                 return Values{{"vCredPres", Text(c->vCredPres)}, {"vProd", Text(d.prod.vProd)}};
               }),
      ItemRule("UB126-10", 1056,
               "Rejeição: Valor do Crédito Presumido em condição suspensiva do IBS informado indevidamente "
               "[nItem: 999]",
               [](const NFe& n, const Det& d, const DateTime&) -> std::optional<Values> {
                 // A suspended IBS credit is accepted only for code 4 on notes issued in 2033 or
                 // later.
                 const GCredPres* c = CredPres(d, &GCredPresOper::gIBSCredPres);
                 // A zero suspended amount passes, whatever the code or year.
                 if (!HasIbsCbs(d) || !c || c->vCredPresCondSus.isZero() ||
                     (n.ide.dEmi.year >= 2033 && CredPresCode(d) == 4))
                   return std::nullopt;
                 return Values{{"vCredPresCondSus", Text(c->vCredPresCondSus)},
                               {"cCredPres", d.imposto.IBSCBS.gCredPresOper.cCredPres}};
               }),
      ItemRule("UB129-10", 1124,
               "Rejeição: Valor do Crédito Presumido da CBS não pode ser superior a vProd [nItem: 999]",
               [](const NFe&, const Det& d, const DateTime&) -> std::optional<Values> {
                 // The CBS counterpart of UB125-10, with the same code-4 condition and the same
                 // cent comparison.
                 const GCredPres* c = CredPres(d, &GCredPresOper::gCBSCredPres);
                 if (!HasIbsCbs(d) || !c || CredPresCode(d) != 4 || Cents(c->vCredPres) <= Cents(d.prod.vProd))
                   return std::nullopt;
                 return Values{{"vCredPres", Text(c->vCredPres)}, {"vProd", Text(d.prod.vProd)}};
               }),
      ItemRule("UB130-10", 1060, "Rejeição: Valor do Crédito Presumido da CBS informado indevidamente [nItem: 999]",
               [](const NFe& n, const Det& d, const DateTime&) -> std::optional<Values> {
                 // A suspended CBS credit is accepted only for code 4 from 2027.
                 const GCredPres* c = CredPres(d, &GCredPresOper::gCBSCredPres);
                 if (!HasIbsCbs(d) || !c || c->vCredPresCondSus.isZero() ||
                     (n.ide.dEmi.year >= 2027 && CredPresCode(d) == 4))
                   return std::nullopt;
                 return Values{{"vCredPresCondSus", Text(c->vCredPresCondSus)},
                               {"cCredPres", d.imposto.IBSCBS.gCredPresOper.cCredPres}};
               }),
      // --- items: presumed credit of the free-trade zone ----------------------------------------
      ItemRule("UB131-10", 1138,
               "Rejeição: Não é permitido o uso de Crédito Presumido ZFM na NFC-e modelo 65 [nItem: 999]",
               [](const NFe& n, const Det& d, const DateTime&) -> std::optional<Values> {
                 // An NFC-e item may not carry the ZFM presumed-credit group.
                 if (!Model65(n) || !HasZfm(d)) return std::nullopt;
                 return Values{{"mod", "65"}, {"tpCredPresIBSZFM", d.imposto.IBSCBS.gCredPresIBSZFM.tpCredPresIBSZFM}};
               }),
      ItemRule("UB131-40", 1158,
               "Rejeição: Tipo de Nota de Crédito não permite o grupo para apropriação de crédito presumido de IBS "
               "sobre o saldo devedor na ZFM [nItem: 999]",
               [](const NFe& n, const Det& d, const DateTime&) -> std::optional<Values> {
                 // The ZFM group is allowed only with credit type 02; any other type, including
                 // none, is rejected.
                 if (!HasZfm(d) || n.ide.tpNFCredito == "02") return std::nullopt;
                 return Values{{"gCredPresIBSZFM", "informado"}, {"tpNFCredito", n.ide.tpNFCredito}};
               }),
      ItemRule("UB131-50", 1159,
               "Rejeição: Tipo de Nota de Crédito exige o grupo para apropriação de crédito presumido de IBS sobre "
               "o saldo devedor na ZFM [nItem: 999]",
               [](const NFe& n, const Det& d, const DateTime&) -> std::optional<Values> {
                 // With credit type 02, every item carrying IBS/CBS must also carry the ZFM group.
                 if (n.ide.tpNFCredito != "02" || !HasIbsCbs(d) || HasZfm(d)) return std::nullopt;
                 return Values{{"tpNFCredito", "02"}, {"gCredPresIBSZFM", ""}};
               }),
      ItemRule("UB132-10", 1160,
               "Rejeição: Ano e mês referência do período de apuração superior ao ano e mês atual [nItem: 999]",
               [](const NFe&, const Det& d, const DateTime& receipt) -> std::optional<Values> {
                 // Only items with the ZFM group have a competApur to check.
                 if (!HasZfm(d)) return std::nullopt;
                 // The receipt time's year and month, as the first seven characters of its ISO
                 // date.
                 const std::string current = receipt.isoDate().substr(0, 7);
                 const std::string& compet = d.imposto.IBSCBS.gCredPresIBSZFM.competApur;
                 // A string comparison, which orders year-month text correctly when competApur has
                 // the same zero-padded shape. Example: in a receipt month of 2025-03, a
                 // competApur of 2025-04 is rejected and 2025-03 passes.
                 if (compet <= current) return std::nullopt;
                 return Values{{"competApur", compet}, {"anoMesAtual", current}};
               }),
      NoteRule("UB133-10", 1136,
               "Rejeição: Não é possível repetir o Tipo de Classificação para o cálculo do crédito presumido na ZFM "
               "neste DFe",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 // Maps each ZFM classification type to the first item that used it.
                 std::map<std::string, int> first;
                 for (const Det& d : n.det) {
                   if (!HasZfm(d)) continue;
                   const std::string& type = d.imposto.IBSCBS.gCredPresIBSZFM.tpCredPresIBSZFM;
                   // emplace never overwrites, so the first item stays recorded when the type
                   // repeats.
                   const auto [at, inserted] = first.emplace(type, d.nItem);
                   // A repeated type reports both the first item and the repeating one.
                   if (!inserted)
                     return Values{
                         {"tpCredPresIBSZFM", type}, {"nItem", Number(at->second)}, {"nItemRepetido", Number(d.nItem)}};
                 }
                 return std::nullopt;
               }),
      // --- items: referenced documents ---------------------------------------------------------
      ItemRule("VC02-04", 708, "Rejeição: NFC-e não pode referenciar documento fiscal [nItem: 999]",
               [](const NFe& n, const Det& d, const DateTime&) -> std::optional<Values> {
                 // An NFC-e item may not reference a document.
                 if (!Model65(n) || !HasDFeRef(d)) return std::nullopt;
                 return Values{{"mod", "65"}, {"chaveAcesso", d.DFeReferenciado.chaveAcesso}};
               }),
      ItemRule("VC02-05", 1010,
               "Rejeição: NF-e com referenciamento de documento a nível de nota e a nível de item [nItem: 999]",
               [](const NFe& n, const Det& d, const DateTime&) -> std::optional<Values> {
                 // References at note level (NFref) and at item level exclude each other.
                 if (!HasDFeRef(d) || n.ide.NFref.empty()) return std::nullopt;
                 return Values{{"chaveAcesso", d.DFeReferenciado.chaveAcesso},
                               {"NFref", Number(static_cast<int>(n.ide.NFref.size()))}};
               }),
      ItemRule("VC02-07", 1042, "Rejeição: NF-e com referenciamento a nível de item informado indevidamente",
               [](const NFe& n, const Det& d, const DateTime&) -> std::optional<Values> {
                 // A credit note may not reference documents at item level.
                 if (n.ide.finNFe != fnCredito || !HasDFeRef(d)) return std::nullopt;
                 return Values{{"finNFe", "5"}, {"chaveAcesso", d.DFeReferenciado.chaveAcesso}};
               }),
      ItemRule("VC02-10", 1038, "Rejeição: DFeReferenciado não informado [nItem: 999]",
               [](const NFe& n, const Det& d, const DateTime&) -> std::optional<Values> {
                 // Debit types 03 and 04 require a referenced document on every item.
                 if (!DebitType(n, {"03", "04"}) || HasDFeRef(d)) return std::nullopt;
                 return Values{{"tpNFDebito", n.ide.tpNFDebito}, {"DFeReferenciado", ""}};
               }),
      ItemRule("VC02-14", 321,
               "Rejeição: NF-e de devolução de mercadoria não possui documento fiscal referenciado [nItem: 999]",
               [](const NFe& n, const Det& d, const DateTime&) -> std::optional<Values> {
                 // A return note without NFref needs an item-level reference on each item, unless
                 // the item's CFOP is one of the six exempt ones.
                 if (n.ide.finNFe != fnDevolucao || !n.ide.NFref.empty() || HasDFeRef(d) ||
                     ReturnWithoutReference(d.prod.CFOP))
                   return std::nullopt;
                 return Values{{"finNFe", "4"}, {"CFOP", d.prod.CFOP}};
               }),
      ItemRule("VC02-15", 1102,
               "Rejeição: NF-e de devolução de mercadoria com referenciamento a nível de item exige "
               "referenciamento do item da NF-e original [nItem: 999]",
               [](const NFe& n, const Det& d, const DateTime&) -> std::optional<Values> {
                 // In a return note, an item-level reference must name the original item; 0 means
                 // none was named.
                 if (n.ide.finNFe != fnDevolucao || !HasDFeRef(d) || d.DFeReferenciado.nItem != 0) return std::nullopt;
                 return Values{{"finNFe", "4"}, {"chaveAcesso", d.DFeReferenciado.chaveAcesso}};
               }),
      ItemRule("VC02-20", 1072, "Rejeição: DFe/Item referenciado em duplicidade [nItem: 999]",
               [](const NFe& n, const Det& d, const DateTime&) -> std::optional<Values> {
                 // Only items that reference a document are checked for repeats.
                 if (!HasDFeRef(d)) return std::nullopt;
                 // Only earlier items are compared, so each duplicate is reported at its later
                 // occurrence.
                 for (const Det& earlier : n.det) {
                   // d is an element of n.det, because ItemRule passes it by reference, so
                   // comparing addresses finds where the earlier items end.
                   if (&earlier == &d) return std::nullopt;
                   if (HasDFeRef(earlier) && earlier.DFeReferenciado.chaveAcesso == d.DFeReferenciado.chaveAcesso &&
                       earlier.DFeReferenciado.nItem == d.DFeReferenciado.nItem)
                     return Values{{"chaveAcesso", d.DFeReferenciado.chaveAcesso},
                                   {"nItemReferenciado", Number(d.DFeReferenciado.nItem)}};
                 }
                 return std::nullopt;
               }),
      ItemRule("VC02-30", 1130, "Rejeição: Mais de um documento fiscal referenciado [nItem: 999]",
               [](const NFe& n, const Det& d, const DateTime&) -> std::optional<Values> {
                 // Outside debit type 03 and return notes, all item references must share one
                 // access key.
                 if (!HasDFeRef(d) || n.ide.tpNFDebito == "03" || n.ide.finNFe == fnDevolucao) return std::nullopt;
                 // The loop also visits d itself, which is harmless because its own key always
                 // matches.
                 for (const Det& other : n.det)
                   if (HasDFeRef(other) && other.DFeReferenciado.chaveAcesso != d.DFeReferenciado.chaveAcesso)
                     return Values{{"chaveAcesso", d.DFeReferenciado.chaveAcesso},
                                   {"outraChave", other.DFeReferenciado.chaveAcesso}};
                 return std::nullopt;
               }),
      ItemRule("VC03-10", 1039, "Rejeição: nItem do DFeReferenciado informado indevidamente [nItem: 999]",
               [](const NFe& n, const Det& d, const DateTime&) -> std::optional<Values> {
                 // Debit type 03 references whole documents, so nItem must be 0.
                 if (n.ide.tpNFDebito != "03" || !HasDFeRef(d) || d.DFeReferenciado.nItem == 0) return std::nullopt;
                 return Values{{"tpNFDebito", "03"}, {"nItemReferenciado", Number(d.DFeReferenciado.nItem)}};
               }),
      ItemRule("VC03-20", 1048, "Rejeição: nItem do DFeReferenciado não informado [nItem: 999]",
               [](const NFe& n, const Det& d, const DateTime&) -> std::optional<Values> {
                 // Debit type 04 references items, so nItem is required.
                 if (n.ide.tpNFDebito != "04" || !HasDFeRef(d) || d.DFeReferenciado.nItem != 0) return std::nullopt;
                 return Values{{"tpNFDebito", "04"}, {"nItemReferenciado", ""}};
               }),
      // --- totals: selective tax -----------------------------------------------------------------
      NoteRule("W31-10", 1073, "Rejeição: Total de IS informado indevidamente",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 // A non-zero IS total with no item carrying IS is rejected.
                 if (n.total.ISTot.isZero()) return std::nullopt;
                 for (const Det& d : n.det)
                   if (HasIs(d)) return std::nullopt;
                 return Values{{"vIS", Text(n.total.ISTot)}, {"itensComIS", "0"}};
               }),
      NoteRule("W31-20", 1117, "Rejeição: Total de IS não informado",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 // An IS total of zero counts as absent; the first item with IS is then reported.
                 if (!n.total.ISTot.isZero()) return std::nullopt;
                 for (const Det& d : n.det)
                   if (HasIs(d)) return Values{{"ISTot", ""}, {"nItemComIS", Number(d.nItem)}};
                 return std::nullopt;
               }),
      // --- totals: IBS and CBS -------------------------------------------------------------------
      NoteRule("W34-10", 1118, "Rejeição: Total de IBS e CBS informado indevidamente",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 // Totals written when no item carries IBS/CBS are rejected; HasIbsCbsTotal treats
                 // an all-zero group as unwritten.
                 if (!HasIbsCbsTotal(n)) return std::nullopt;
                 for (const Det& d : n.det)
                   if (HasIbsCbs(d)) return std::nullopt;
                 return Values{{"IBSCBSTot", "informado"}, {"itensComIBSCBS", "0"}};
               }),
      IbsCbsTotal(
          "W35-10", 1076, "Rejeição: Total da BC do IBS e da CBS difere da soma dos itens", "vBCIBSCBS",
          [](const IbsCbsTot& t) { return t.vBCIBSCBS; },
          [](const Det& d) { return InNormal(d, [](const GIBSCBS& g) { return g.vBC; }); }),
      IbsCbsTotal(
          "W38-10", 1077, "Rejeição: Total de Diferimento do IBS UF difere da soma dos itens", "vDif",
          [](const IbsCbsTot& t) { return t.gIBS.gIBSUF.vDif; },
          [](const Det& d) { return InNormal(d, [](const GIBSCBS& g) { return g.gIBSUF.gDif.vDif; }); }),
      IbsCbsTotal(
          "W39-10", 1078, "Rejeição: Total Devolvido do IBS UF difere da soma dos itens", "vDevTrib",
          [](const IbsCbsTot& t) { return t.gIBS.gIBSUF.vDevTrib; },
          [](const Det& d) { return InNormal(d, [](const GIBSCBS& g) { return g.gIBSUF.gDevTrib.vDevTrib; }); }),
      IbsCbsTotal(
          "W41-10", 1080, "Rejeição: Total de IBS UF difere da soma dos itens", "vIBSUF",
          [](const IbsCbsTot& t) { return t.gIBS.gIBSUF.vIBSUF; },
          [](const Det& d) { return InNormal(d, [](const GIBSCBS& g) { return g.gIBSUF.vIBSUF; }); }),
      IbsCbsTotal(
          "W43-10", 1081, "Rejeição: Total de Diferimento do IBS Municipal difere da soma dos itens", "vDif",
          [](const IbsCbsTot& t) { return t.gIBS.gIBSMun.vDif; },
          [](const Det& d) { return InNormal(d, [](const GIBSCBS& g) { return g.gIBSMun.gDif.vDif; }); }),
      IbsCbsTotal(
          "W44-10", 1082, "Rejeição: Total Devolvido do IBS Municipal difere da soma dos itens", "vDevTrib",
          [](const IbsCbsTot& t) { return t.gIBS.gIBSMun.vDevTrib; },
          [](const Det& d) { return InNormal(d, [](const GIBSCBS& g) { return g.gIBSMun.gDevTrib.vDevTrib; }); }),
      IbsCbsTotal(
          "W46-10", 1084, "Rejeição: Total de IBS Municipal difere da soma dos itens", "vIBSMun",
          [](const IbsCbsTot& t) { return t.gIBS.gIBSMun.vIBSMun; },
          [](const Det& d) { return InNormal(d, [](const GIBSCBS& g) { return g.gIBSMun.vIBSMun; }); }),
      IbsCbsTotal(
          "W47-10", 1085, "Rejeição: Total do IBS difere da soma do vIBS dos itens", "vIBS",
          [](const IbsCbsTot& t) { return t.gIBS.vIBS; },
          [](const Det& d) { return InNormal(d, [](const GIBSCBS& g) { return g.vIBS; }); }),
      IbsCbsTotal(
          "W48-10", 1086, "Rejeição: Total de Crédito Presumido do IBS UF difere da soma dos itens", "vCredPres",
          [](const IbsCbsTot& t) { return t.gIBS.vCredPres; },
          [](const Det& d) { return WrittenCredPres(d, &GCredPresOper::gIBSCredPres); }),
      IbsCbsTotal(
          "W53-10", 1088, "Rejeição: Total de Diferimento da CBS difere da soma dos itens", "vDif",
          [](const IbsCbsTot& t) { return t.gCBS.vDif; },
          [](const Det& d) { return InNormal(d, [](const GIBSCBS& g) { return g.gCBS.gDif.vDif; }); }),
      IbsCbsTotal(
          "W54-10", 1089, "Rejeição: Total Devolvido da CBS difere da soma dos itens", "vDevTrib",
          [](const IbsCbsTot& t) { return t.gCBS.vDevTrib; },
          [](const Det& d) { return InNormal(d, [](const GIBSCBS& g) { return g.gCBS.gDevTrib.vDevTrib; }); }),
      IbsCbsTotal(
          "W56-10", 1091, "Rejeição: Total de CBS difere da soma dos itens", "vCBS",
          [](const IbsCbsTot& t) { return t.gCBS.vCBS; },
          [](const Det& d) { return InNormal(d, [](const GIBSCBS& g) { return g.gCBS.vCBS; }); }),
      IbsCbsTotal(
          "W56a-10", 1087, "Rejeição: Total de Crédito Presumido da CBS difere da soma dos itens", "vCredPres",
          [](const IbsCbsTot& t) { return t.gCBS.vCredPres; },
          [](const Det& d) { return WrittenCredPres(d, &GCredPresOper::gCBSCredPres); }),
      IbsCbsTotal(
          "W58-10", 1092, "Rejeição: Total do IBS monofásico difere da soma dos itens", "vIBSMono",
          [](const IbsCbsTot& t) { return t.gMono.vIBSMono; },
          [](const Det& d) { return InMono(d, [](const GIBSCBSMono& m) { return m.gMonoPadrao.vIBSMono; }); }),
      IbsCbsTotal(
          "W59-10", 1093, "Rejeição: Total da CBS monofásica difere da soma dos itens", "vCBSMono",
          [](const IbsCbsTot& t) { return t.gMono.vCBSMono; },
          [](const Det& d) { return InMono(d, [](const GIBSCBSMono& m) { return m.gMonoPadrao.vCBSMono; }); }),
      IbsCbsTotal(
          "W59a-10", 1120, "Rejeição: Total do IBS monofásico sujeito a retenção difere da soma dos itens",
          "vIBSMonoReten", [](const IbsCbsTot& t) { return t.gMono.vIBSMonoReten; },
          [](const Det& d) { return InMono(d, [](const GIBSCBSMono& m) { return m.gMonoReten.vIBSMonoReten; }); }),
      IbsCbsTotal(
          "W59b-10", 1121, "Rejeição: Total da CBS monofásica sujeita a retenção difere da soma dos itens",
          "vCBSMonoReten", [](const IbsCbsTot& t) { return t.gMono.vCBSMonoReten; },
          [](const Det& d) { return InMono(d, [](const GIBSCBSMono& m) { return m.gMonoReten.vCBSMonoReten; }); }),
      IbsCbsTotal(
          "W59c-10", 1122, "Rejeição: Total do IBS monofásico retido anteriormente difere da soma dos itens",
          "vIBSMonoRet", [](const IbsCbsTot& t) { return t.gMono.vIBSMonoRet; },
          [](const Det& d) { return InMono(d, [](const GIBSCBSMono& m) { return m.gMonoRet.vIBSMonoRet; }); }),
      IbsCbsTotal(
          "W59d-10", 1123, "Rejeição: Total da CBS monofásica retida anteriormente difere da soma dos itens",
          "vCBSMonoRet", [](const IbsCbsTot& t) { return t.gMono.vCBSMonoRet; },
          [](const Det& d) { return InMono(d, [](const GIBSCBSMono& m) { return m.gMonoRet.vCBSMonoRet; }); }),
      IbsCbsTotal(
          "W59f-10", 1176, "Rejeição: Total do IBS estornado difere da soma dos itens", "vIBSEstCred",
          [](const IbsCbsTot& t) { return t.gEstornoCred.vIBSEstCred; },
          [](const Det& d) { return d.imposto.IBSCBS.gEstornoCred.vIBSEstCred; }),
      IbsCbsTotal(
          "W59g-10", 1177, "Rejeição: Total da CBS estornada difere da soma dos itens", "vCBSEstCred",
          [](const IbsCbsTot& t) { return t.gEstornoCred.vCBSEstCred; },
          [](const Det& d) { return d.imposto.IBSCBS.gEstornoCred.vCBSEstCred; }),
      // --- payment -----------------------------------------------------------------------------
      NoteRule("11BB01-10", 1146, "Rejeição: NF-e referenciada de pagamento antecipado informada indevidamente",
               [](const NFe& n, const DateTime&) -> std::optional<Values> {
                 // Model 65 may not carry prepaid-payment references. front() has an element
                 // because the list was just checked to be non-empty.
                 if (!Model65(n) || n.ide.gPagAntecipado.empty()) return std::nullopt;
                 return Values{{"mod", "65"}, {"refNFe", n.ide.gPagAntecipado.front()}};
               }),
  };
}

} // namespace pravex::rules
