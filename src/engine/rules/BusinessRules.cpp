/*
 * Checks a note against the authority's business rules and reports each rule it breaks. Each rule
 * is a row holding an id, a cStat, an xMotivo and a check that returns nothing when the note
 * passes, or else the named values it compared. OlderRules lists the rules on dates, the
 * recipient's registration, item totals, vNF, billing and payment. Table joins these with
 * ReformRules once and keeps that order, so BrokenRules and FirstBrokenRule walk the same
 * sequence.
 */
#include "engine/rules/BusinessRules.h"
#include "engine/rules/RuleRow.h"

#include <cmath>

namespace pravex::rules {
namespace {

// Items taxed by the municipality (ISSQN) stay out of the ICMS sums.
bool SubjectToIcms(const Det& d) { return d.imposto.ISSQN.cListServ.empty(); }
// The default filter for TotalOfItems, so totals such as freight, insurance and discount sum every
// item, including ISSQN ones.
bool AnyItem(const Det&) { return true; }
// An item counts toward vProd only when indTot marks it as summed into the note's total and it is
// not an ISSQN service.
bool CountsInVProd(const Det& d) { return d.prod.indTot == itSomaTotalNFe && SubjectToIcms(d); }

// Each item's amount passes through Cents before it is added, matching the Cents applied to the
// declared total in TotalOfItems.
Decimal SumOfItems(const NFe& n, Decimal (*item)(const Det&), bool (*counts)(const Det&)) {
  Decimal sum;
  for (const Det& d : n.det)
    if (counts(d)) sum += Cents(item(d));
  return sum;
}

// A total of ICMSTot against the sum of the same amount over the items.
Rule TotalOfItems(int cStat, const char* xMotivo, const char* tag, Decimal IcmsTot::*total,
                  Decimal (*item)(const Det&), bool (*counts)(const Det&) = AnyItem) {
  // The id is left empty for these rows. The lambda copies the member pointer and both function
  // pointers, so the Rule outlives this call.
  return {"", cStat, xMotivo, [=](const NFe& n, const DateTime&) -> std::optional<Values> {
            const Decimal declared = Cents(n.total.ICMSTot.*total);
            const Decimal sum = SumOfItems(n, item, counts);
            if (declared == sum) return std::nullopt;
            // The report names the declared total by its own tag and the items' sum as somaItens.
            return Values{{tag, Text(declared)}, {"somaItens", Text(sum)}};
          }};
}

// A single item with tpOp "2" is enough to drop vST from the whole note's expected vNF.
bool VehicleDirectBilling(const NFe& n) {
  for (const Det& d : n.det)
    if (d.prod.veicProd.tpOp == "2") return true;
  return false;
}

// The first item with indDeduzDeson "1" subtracts the note's whole vICMSDeson total. Without such
// an item nothing is deducted.
Decimal DeductedDeson(const NFe& n) {
  for (const Det& d : n.det)
    if (d.imposto.ICMS.indDeduzDeson == "1") return n.total.ICMSTot.vICMSDeson;
  return Decimal();
}

// vNF = vProd - vDesc - vICMSDeson + vST + vFCPST + vFrete + vSeg + vOutro + vII + vIPI + vIPIDevol + vServ.
// The ICMS-ST of a direct billing of new vehicles (tpOp 2) stays out; the exempted ICMS is
// deducted only when the items say so (indDeduzDeson 1).
Decimal ExpectedVNF(const NFe& n) {
  const IcmsTot& t = n.total.ICMSTot;
  Decimal v = Cents(t.vProd) - Cents(t.vDesc) - Cents(DeductedDeson(n)) + Cents(t.vFCPST) + Cents(t.vFrete) +
              Cents(t.vSeg) + Cents(t.vOutro) + Cents(t.vII) + Cents(t.vIPI) + Cents(t.vIPIDevol) +
              Cents(n.total.ISSQNtot.vServ);
  // Example: vProd 100.00, vDesc 10.00, vFrete 2.00 and vST 5.00, with nothing else, give 97.00.
  // With a tpOp 2 item they give 92.00.
  if (!VehicleDirectBilling(n)) v += Cents(t.vST);
  return v;
}

Decimal SumOfPayments(const NFe& n) {
  Decimal sum;
  for (const DetPag& p : n.pag.detPag) sum += Cents(p.vPag);
  return sum;
}

// An empty detPag also counts as without payment, so rule 865 is skipped and rule 871 passes.
bool WithoutPayment(const NFe& n) {
  for (const DetPag& p : n.pag.detPag)
    if (p.tPag != fpSemPagamento) return false;
  return true;
}

// Shared by rules 865, 866 and 869, so all three report the same three amounts.
Values PaymentValues(const NFe& n) {
  return {{"somaVPag", Text(SumOfPayments(n))}, {"vNF", Text(n.total.ICMSTot.vNF)}, {"vTroco", Text(n.pag.vTroco)}};
}

std::vector<Rule> OlderRules() {
  return {
      {"", 703, "Rejeicao: Data-Hora de Emissao posterior ao horario de recebimento",
       [](const NFe& n, const DateTime& receipt) -> std::optional<Values> {
         // Five minutes of tolerance: with receipt at 10:00:00, a dEmi of 10:05:00 passes and
         // 10:05:01 is rejected. Wall seconds are compared, so both times must be on the same
         // clock.
         if (n.ide.dEmi.wallSeconds() <= receipt.wallSeconds() + 5 * 60) return std::nullopt;
         return Values{{"dhEmi", n.ide.dEmi.isoDateTime()}, {"dhRecbto", receipt.isoDateTime()}};
       }},
      {"", 228, "Rejeicao: Data de Emissao muito atrasada",
       [](const NFe& n, const DateTime& receipt) -> std::optional<Values> {
         // 30 * 86400 = 2,592,000 seconds. A dEmi exactly thirty days before receipt still passes.
         if (n.ide.dEmi.wallSeconds() >= receipt.wallSeconds() - 30 * 86400LL) return std::nullopt;
         return Values{{"dhEmi", n.ide.dEmi.isoDateTime()}, {"dhRecbto", receipt.isoDateTime()}};
       }},
      {"", 232, "Rejeicao: IE do destinatario nao informada",
       [](const NFe& n, const DateTime&) -> std::optional<Values> {
         // Only a contributor (indIEDest 1) with an empty IE breaks this rule.
         if (n.dest.indIEDest != inContribuinte || !n.dest.IE.empty()) return std::nullopt;
         return Values{{"indIEDest", "1"}, {"IE", ""}};
       }},
      {"", 791, "Rejeicao: NF-e com indicacao de destinatario isento de IE, com a informacao da IE do destinatario",
       [](const NFe& n, const DateTime&) -> std::optional<Values> {
         if (n.dest.indIEDest != inIsento || n.dest.IE.empty()) return std::nullopt;
         return Values{{"indIEDest", "2"}, {"IE", n.dest.IE}};
       }},
      {"", 696, "Rejeicao: Operacao com nao contribuinte deve indicar operacao com consumidor final",
       [](const NFe& n, const DateTime&) -> std::optional<Values> {
         // A non-contributor passes when the note is to a final consumer or the destination is
         // abroad.
         if (n.dest.indIEDest != inNaoContribuinte || n.ide.indFinal == cfConsumidorFinal ||
             n.ide.idDest == doExterior)
           return std::nullopt;
         return Values{{"indIEDest", "9"}, {"indFinal", "0"}};
       }},
      {"", 629, "Rejeicao: Valor do Produto difere do produto Valor Unitario de Comercializacao e Quantidade Comercial",
       [](const NFe& n, const DateTime&) -> std::optional<Values> {
         for (const Det& d : n.det) {
           // The product is taken in double, and one cent plus 1e-9 is allowed so rounding noise
           // does not reject a gap of exactly 0.01. Example: qCom 3 and vUnCom 0.3333 give 0.9999,
           // which is close enough to a vProd of 1.00. Only the first item that fails is reported.
           const double product = d.prod.qCom.toDouble() * d.prod.vUnCom;
           if (std::fabs(product - Cents(d.prod.vProd).toDouble()) <= 0.01 + 1e-9) continue;
           return Values{{"nItem", std::to_string(d.nItem)}, {"vProd", Text(d.prod.vProd)},
                         {"qComXvUnCom", Text(Decimal::fromDouble(product))}};
         }
         return std::nullopt;
       }},
      TotalOfItems(531, "Rejeicao: Total da BC ICMS difere do somatorio dos itens", "vBC", &IcmsTot::vBC,
                   [](const Det& d) { return d.imposto.ICMS.vBC; }, SubjectToIcms),
      TotalOfItems(532, "Rejeicao: Total do ICMS difere do somatorio dos itens", "vICMS", &IcmsTot::vICMS,
                   [](const Det& d) { return d.imposto.ICMS.vICMS; }, SubjectToIcms),
      TotalOfItems(795, "Rejeicao: Total do ICMS desonerado difere do somatorio dos itens", "vICMSDeson",
                   &IcmsTot::vICMSDeson, [](const Det& d) { return d.imposto.ICMS.vICMSDeson; }, SubjectToIcms),
      TotalOfItems(859, "Rejeicao: Total do FCP difere do somatorio dos itens", "vFCP", &IcmsTot::vFCP,
                   [](const Det& d) { return d.imposto.ICMS.vFCP; }, SubjectToIcms),
      TotalOfItems(533, "Rejeicao: Total da BC ICMS-ST difere do somatorio dos itens", "vBCST", &IcmsTot::vBCST,
                   [](const Det& d) { return d.imposto.ICMS.vBCST; }, SubjectToIcms),
      TotalOfItems(534, "Rejeicao: Total do ICMS-ST difere do somatorio dos itens", "vST", &IcmsTot::vST,
                   [](const Det& d) { return d.imposto.ICMS.vICMSST; }, SubjectToIcms),
      TotalOfItems(860, "Rejeicao: Total do FCP retido por Substituicao Tributaria difere do somatorio dos itens",
                   "vFCPST", &IcmsTot::vFCPST, [](const Det& d) { return d.imposto.ICMS.vFCPST; }, SubjectToIcms),
      TotalOfItems(861,
                   "Rejeicao: Total do FCP retido anteriormente por Substituicao Tributaria difere do somatorio "
                   "dos itens",
                   "vFCPSTRet", &IcmsTot::vFCPSTRet, [](const Det& d) { return d.imposto.ICMS.vFCPSTRet; },
                   SubjectToIcms),
      TotalOfItems(564, "Rejeicao: Total do Produto / Servico difere do somatorio dos itens", "vProd",
                   &IcmsTot::vProd, [](const Det& d) { return d.prod.vProd; }, CountsInVProd),
      TotalOfItems(535, "Rejeicao: Total do Frete difere do somatorio dos itens", "vFrete", &IcmsTot::vFrete,
                   [](const Det& d) { return d.prod.vFrete; }),
      TotalOfItems(536, "Rejeicao: Total do Seguro difere do somatorio dos itens", "vSeg", &IcmsTot::vSeg,
                   [](const Det& d) { return d.prod.vSeg; }),
      TotalOfItems(537, "Rejeicao: Total do Desconto difere do somatorio dos itens", "vDesc", &IcmsTot::vDesc,
                   [](const Det& d) { return d.prod.vDesc; }),
      TotalOfItems(601, "Rejeicao: Total do II difere do somatorio dos itens", "vII", &IcmsTot::vII,
                   [](const Det& d) { return d.imposto.II.vII; }),
      TotalOfItems(538, "Rejeicao: Total do IPI difere do somatorio dos itens", "vIPI", &IcmsTot::vIPI,
                   [](const Det& d) { return d.imposto.IPI.vIPI; }),
      TotalOfItems(602, "Rejeicao: Total do PIS difere do somatorio dos itens sujeitos ao ICMS", "vPIS",
                   &IcmsTot::vPIS, [](const Det& d) { return d.imposto.PIS.vPIS; }, SubjectToIcms),
      TotalOfItems(603, "Rejeicao: Total do COFINS difere do somatorio dos itens sujeitos ao ICMS", "vCOFINS",
                   &IcmsTot::vCOFINS, [](const Det& d) { return d.imposto.COFINS.vCOFINS; }, SubjectToIcms),
      TotalOfItems(604, "Rejeicao: Total do vOutro difere do somatorio dos itens", "vOutro", &IcmsTot::vOutro,
                   [](const Det& d) { return d.prod.vOutro; }),
      {"", 610, "Rejeicao: Total da NF difere do somatorio dos Valores compoe o valor Total da NF.",
       [](const NFe& n, const DateTime&) -> std::optional<Values> {
         // vNF is compared through Cents against the formula in ExpectedVNF.
         const Decimal expected = ExpectedVNF(n);
         if (Cents(n.total.ICMSTot.vNF) == expected) return std::nullopt;
         return Values{{"vNF", Text(n.total.ICMSTot.vNF)}, {"vNFCalculado", Text(expected)}};
       }},
      TotalOfItems(685, "Rejeicao: Total do Valor Aproximado dos Tributos difere do somatorio dos itens", "vTotTrib",
                   &IcmsTot::vTotTrib, [](const Det& d) { return d.imposto.vTotTrib; }),
      {"", 851, "Rejeicao: Soma do valor das parcelas difere do Valor Liquido da Fatura",
       [](const NFe& n, const DateTime&) -> std::optional<Values> {
         // The rule is skipped when there are no installments or the net invoice value is zero.
         if (n.cobr.dup.empty() || n.cobr.fat.vLiq.isZero()) return std::nullopt;
         Decimal sum;
         for (const Dup& d : n.cobr.dup) sum += Cents(d.vDup);
         if (sum == Cents(n.cobr.fat.vLiq)) return std::nullopt;
         return Values{{"somaVDup", Text(sum)}, {"vLiq", Text(n.cobr.fat.vLiq)}};
       }},
      {"", 871, "Rejeicao: O campo Meio de Pagamento deve ser preenchido com a opcao Sem Pagamento",
       [](const NFe& n, const DateTime&) -> std::optional<Values> {
         // Only adjustment and return notes must carry only the no-payment method. The reported
         // finNFe shows which of the two it was.
         if ((n.ide.finNFe != fnAjuste && n.ide.finNFe != fnDevolucao) || WithoutPayment(n)) return std::nullopt;
         return Values{{"finNFe", n.ide.finNFe == fnAjuste ? "3" : "4"}};
       }},
      {"", 865, "Rejeicao: Total dos pagamentos menor que o total da nota",
       [](const NFe& n, const DateTime&) -> std::optional<Values> {
         // Example: vNF 50.00 with payments of 40.00 breaks this rule, unless every payment is the
         // no-payment method.
         if (WithoutPayment(n) || SumOfPayments(n) >= Cents(n.total.ICMSTot.vNF)) return std::nullopt;
         return PaymentValues(n);
       }},
      {"", 866, "Rejeicao: Ausencia de troco quando o valor dos pagamentos informados for maior que o total da nota",
       [](const NFe& n, const DateTime&) -> std::optional<Values> {
         // Example: vNF 50.00, payments of 60.00 and vTroco 0 break this rule. Any nonzero vTroco
         // defers to rule 869.
         if (SumOfPayments(n) <= Cents(n.total.ICMSTot.vNF) || !Cents(n.pag.vTroco).isZero()) return std::nullopt;
         return PaymentValues(n);
       }},
      {"", 869, "Rejeicao: Valor do troco incorreto",
       [](const NFe& n, const DateTime&) -> std::optional<Values> {
         // A nonzero change must equal payments minus vNF. Example: payments of 60.00 against a
         // vNF of 50.00 require a vTroco of exactly 10.00.
         if (Cents(n.pag.vTroco).isZero() || Cents(n.pag.vTroco) == SumOfPayments(n) - Cents(n.total.ICMSTot.vNF))
           return std::nullopt;
         return PaymentValues(n);
       }},
  };
}

// The static local is built once, on the first call. The older rules come first and the reform
// rules follow, and this order decides which rule FirstBrokenRule returns.
const std::vector<Rule>& Table() {
  static const std::vector<Rule> table = [] {
    std::vector<Rule> rows = OlderRules();
    for (Rule& rule : ReformRules()) rows.push_back(std::move(rule));
    return rows;
  }();
  return table;
}

// The authority's text names the item it judged where the technical note prints "[nItem: 999]".
BrokenRule Broken(const Rule& rule, Values values) {
  // Only the first placeholder is replaced, using the first "nItem" value. When the values name no
  // item, the text stays as the table gives it.
  std::string xMotivo = rule.xMotivo;
  constexpr std::string_view kItemPlaceholder = "[nItem: 999]";
  if (const auto at = xMotivo.find(kItemPlaceholder); at != std::string::npos)
    for (const auto& [name, value] : values)
      if (name == "nItem") {
        xMotivo.replace(at, kItemPlaceholder.size(), "[nItem: " + value + "]");
        break;
      }
  return {rule.cStat, std::move(xMotivo), std::move(values), rule.id};
}

} // namespace

// Every rule runs even after one fails, so one note can list several breaks, including repeated
// cStats.
std::vector<BrokenRule> BrokenRules(const NFe& nfe, const DateTime& receipt) {
  std::vector<BrokenRule> broken;
  for (const Rule& rule : Table())
    if (std::optional<Values> values = rule.check(nfe, receipt)) broken.push_back(Broken(rule, std::move(*values)));
  return broken;
}

// Stops at the first rule in table order that the note breaks. The later rules are not run.
std::optional<BrokenRule> FirstBrokenRule(const NFe& nfe, const DateTime& receipt) {
  for (const Rule& rule : Table())
    if (std::optional<Values> values = rule.check(nfe, receipt)) return Broken(rule, std::move(*values));
  return std::nullopt;
}

} // namespace pravex::rules
