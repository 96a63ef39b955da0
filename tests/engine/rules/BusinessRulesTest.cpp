// The business rules' exceptions and limits, on the document model; every rule's code and text is
// tested through the stand-in (tests/engine/authorization).
#include "support/NFeFixture.h"
#include "engine/rules/BusinessRules.h"
#include "engine/rules/ReceiptTime.h"

#include <gtest/gtest.h>

using namespace pravex;

namespace {

// Amounts are built from their text, the way the note writes them, so each case states its cents
// exactly.
Decimal D(const char* text) { return Decimal::parse(text); }

// The consistent note as the authority reads it: the ICMS 00 item carries no ST amounts.
NFe Note() {
  NFe n = teste::notaConsistente();
  // The issue time equals kReceipt, so each time case below measures its shift from zero.
  n.ide.dEmi = DateTime{2026, 3, 10, 12, 0, 0};
  n.det[0].imposto.ICMS.vBCST = n.det[0].imposto.ICMS.vICMSST = Decimal();
  return n;
}
// The receipt time BrokenRules judges against; Codes uses it unless a test passes another.
const DateTime kReceipt{2026, 3, 10, 12, 0, 0};

// Keeps only each broken rule's cStat, in the order BrokenRules reports them, so comparing with a
// case's list is order sensitive.
std::vector<int> Codes(const NFe& n, const DateTime& receipt = kReceipt) {
  std::vector<int> codes;
  for (const rules::BrokenRule& r : rules::BrokenRules(n, receipt)) codes.push_back(r.cStat);
  return codes;
}

TEST(BusinessRules, LimitsAndExceptions) {
  struct Case {
    const char* name;
    void (*change)(NFe&);
    std::vector<int> broken;
  };
  // The time cases sit on both sides of each limit: 12:05:00 passes and 12:05:01 breaks. 8
  // February at 12:00 is exactly 30 days before 10 March 2026, since February has 28 days, and
  // passes; one second earlier breaks.
  const Case cases[] = {
      {"consistent", [](NFe&) {}, {}},
      {"issued 5 minutes after the receipt", [](NFe& n) { n.ide.dEmi.minute = 5; }, {}},
      {"issued 5 minutes and 1 second after", [](NFe& n) { n.ide.dEmi = {2026, 3, 10, 12, 5, 1}; }, {703}},
      {"issued 30 days before", [](NFe& n) { n.ide.dEmi.day = 8, n.ide.dEmi.month = 2; }, {}},
      {"issued 30 days and 1 second before", [](NFe& n) { n.ide.dEmi = {2026, 2, 8, 11, 59, 59}; }, {228}},
      {"price times quantity 0.01 off", [](NFe& n) { n.det[0].prod.vUnCom = 3.3366666667; }, {}},
      {"price times quantity 0.02 off", [](NFe& n) { n.det[0].prod.vUnCom = 3.34; }, {629}},
      // Direct billing of new vehicles: the ICMS-ST stays out of vNF.
      {"vehicle direct billing", [](NFe& n) {
         n.det[1].prod.veicProd.tpOp = "2";
         n.total.ICMSTot.vNF = D("20.00");
         // The change is set together with the lowered vNF so the payment rules still agree with
         // it and only the vehicle exception is judged.
         n.pag.vTroco = D("5.72");
       }, {}},
      // The exempted ICMS comes off vNF only when the item says it is deducted.
      {"exempted ICMS not deducted", [](NFe& n) {
         n.det[0].imposto.ICMS.vICMSDeson = n.total.ICMSTot.vICMSDeson = D("0.50");
       }, {}},
      {"exempted ICMS deducted", [](NFe& n) {
         n.det[0].imposto.ICMS.vICMSDeson = n.total.ICMSTot.vICMSDeson = D("0.50");
         // With the deduction flagged, the computed vNF drops by 0.50 while the written vNF stays,
         // which is the mismatch 610 reports in the next test.
         n.det[0].imposto.ICMS.indDeduzDeson = "1";
       }, {610}},
      // Amounts count as written, with two decimals.
      {"item amounts with four decimals", [](NFe& n) {
         n.det[0].imposto.PIS.vPIS = D("0.175");  // 0.18
         n.det[1].imposto.PIS.vPIS = D("0.165");  // 0.17: 0.35 written against the total's 0.34
       }, {602}},
      {"no payment for a return", [](NFe& n) {
         n.ide.finNFe = fnDevolucao;
         // Every payment becomes none, and the change is cleared with it, since no payment is left
         // to give change from.
         for (DetPag& p : n.pag.detPag) p = DetPag{ipNenhum, fpSemPagamento};
         n.pag.vTroco = Decimal();
       }, {}},
      {"an ISSQN item stays out of the ICMS sums", [](NFe& n) {
         // A service list code makes the second item an ISSQN item; the ICMS totals still count
         // it, so each of the listed sum rules breaks.
         n.det[1].imposto.ISSQN.cListServ = "14.01";
       }, {531, 532, 533, 534, 564, 602, 603}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh note for each case, so no change carries into the next; the trace names the failing
    // case.
    NFe n = Note();
    c.change(n);
    EXPECT_EQ(Codes(n), c.broken);
  }
}

TEST(BusinessRules, EveryBrokenRuleWithItsValuesAndTheFirstForTheAuthority) {
  NFe n = Note();
  // vNF 30 against the computed 20.72 breaks 610, with both amounts written to two decimals; 865
  // breaks as well and is reported after it.
  n.total.ICMSTot.vNF = D("30");
  n.pag.vTroco = Decimal();
  const std::vector<rules::BrokenRule> broken = rules::BrokenRules(n, kReceipt);
  ASSERT_EQ(broken.size(), 2u);
  EXPECT_EQ(broken[0].cStat, 610);
  EXPECT_EQ(broken[0].values, (std::vector<std::pair<std::string, std::string>>{{"vNF", "30.00"},
                                                                                {"vNFCalculado", "20.72"}}));
  EXPECT_EQ(broken[1].cStat, 865);
  // FirstBrokenRule gives the first rule of the same list, and nothing for the consistent note.
  EXPECT_EQ(rules::FirstBrokenRule(n, kReceipt)->cStat, 610);
  EXPECT_FALSE(rules::FirstBrokenRule(Note(), kReceipt));
}

TEST(BusinessRules, TheReceiptTimeOnTheClockOfTheNote) {
  const std::time_t when = 1773144000;  // 2026-03-10T12:00:00Z
  // AtOffsetOf reads the offset at the end of the note's timestamp and gives the receipt instant
  // on that clock: 12:00 UTC is 09:00 at -03:00 and 07:00 at -05:00.
  EXPECT_EQ(rules::AtOffsetOf("2026-03-10T09:00:00-03:00", when), (DateTime{2026, 3, 10, 9, 0, 0}));
  EXPECT_EQ(rules::AtOffsetOf("2026-03-10T07:00:00-05:00", when), (DateTime{2026, 3, 10, 7, 0, 0}));
  EXPECT_EQ(rules::AtOffsetOf("2026-03-10T12:00:00+00:00", when), (DateTime{2026, 3, 10, 12, 0, 0}));
  // With no offset in the text, the machine's local zone is used, so the expectation is computed
  // with localtime_r instead of being fixed.
  std::tm local{};
  localtime_r(&when, &local);
  EXPECT_EQ(rules::AtOffsetOf("2026-03-10T12:00:00", when).hour, local.tm_hour);
}

} // namespace
