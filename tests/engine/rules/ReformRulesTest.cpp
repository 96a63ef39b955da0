// The tax reform's rules on the document model: one consistent note broken by one rule at a time,
// answered with the code and text the authority published for that rule id, and the rules' limits
// (tolerances, rounding, the years' rates).
#include "engine/rules/BusinessRules.h"
#include "support/NFeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

using namespace pravex;

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

// Amounts are built from their text so each case writes its cents exactly.
Decimal D(const char* text) { return Decimal::parse(text); }

// The consistent note of 2026 (or of the year given), judged as it arrives.
void EmitidaEm(NFe& n, int year, int month = 3) {
  // Issue and exit share the same day, so delivery forecasts count from 10 March; the fixture then
  // sets that year's rates, which is why every change of year goes through here.
  n.ide.dEmi = n.ide.dSaiEnt = DateTime{year, month, 10, 12, 0, 0};
  teste::aliquotasReformaDoAno(n);
}
NFe Note() {
  NFe n = teste::notaConsistente();
  EmitidaEm(n, 2026);
  // The ICMS 00 item carries no ST amounts.
  n.det[0].imposto.ICMS.vBCST = n.det[0].imposto.ICMS.vICMSST = Decimal();
  return n;
}

// The issue time serves as the receipt time, so no rule about the gap between issue and receipt
// can break in these tests.
std::vector<rules::BrokenRule> Broken(const NFe& n) { return rules::BrokenRules(n, n.ide.dEmi); }
std::vector<std::string> BrokenIds(const NFe& n) {
  std::vector<std::string> ids;
  // A rule without an id is listed by its cStat as text, so it still shows up in the comparison.
  for (const rules::BrokenRule& r : Broken(n)) ids.push_back(r.id.empty() ? std::to_string(r.cStat) : r.id);
  return ids;
}

// Access keys of 44 digits; each variant repeats kKey except for a few digits and stands where a
// case needs a referenced note that differs from it.
const char kKey[] = "35250111222333000181550010000012341123456786";
const char kKeyOtherIssuer[] = "35250199888777000166550010000012341123456786";
const char kKeyOtherState[] = "33250111222333000181550010000012341123456786";
const char kKeyNfce[] = "35250111222333000181650010000012341123456786";
const char kKeyOtherNote[] = "35250111222333000181550010000012351123456781";

// Shortcuts that return references, so the cases change the note in place.
IbsCbsTot& Tot(NFe& n) { return n.total.IBSCBSTot; }
GIBSCBS& G(NFe& n, int item) { return n.det[item].imposto.IBSCBS.gIBSCBS; }

// A credit note of the kind given: inbound, as the authority wants it.
void Credito(NFe& n, const char* tipo) {
  n.ide.finNFe = fnCredito;
  // The note is made inbound along with its purpose and credit type.
  n.ide.tpNF = tnEntrada;
  n.ide.tpNFCredito = tipo;
}
void Debito(NFe& n, const char* tipo) {
  // Unlike Credito, the direction stays as the fixture left it.
  n.ide.finNFe = fnDebito;
  n.ide.tpNFDebito = tipo;
}
// A return with no payment, as returns are.
void Devolucao(NFe& n) {
  n.ide.finNFe = fnDevolucao;
  // Every payment group is replaced by one of no payment, and the change is cleared, so nothing is
  // paid or returned.
  for (DetPag& p : n.pag.detPag) p = DetPag{ipNenhum, fpSemPagamento};
  n.pag.vTroco = Decimal();
}
// Replaces the item's referenced document with the key and item number given; several cases pass 0
// as the item number.
void Referencia(NFe& n, int item, const char* key, int nItem) { n.det[item].DFeReferenciado = {key, nItem}; }
// A government purchase, with (or without) the composition of the amounts on each item.
void CompraGov(NFe& n, TpEnteGov ente, bool composicao, TpOperGov oper = togFornecimento) {
  // pRedutor starts at 0; the limits set it to test the extra reduction.
  n.ide.gCompraGov = {ente, 0, oper};
  // The composition repeats each item's own amounts of 2026, 0.01 of IBS and 0.09 of CBS, so it is
  // consistent unless a case changes it.
  if (composicao)
    for (int i = 0; i < 2; ++i)
      G(n, i).gTribCompraGov = {G(n, i).gIBSUF.pIBSUF, D("0.01"), 0, Decimal(), 0.9, D("0.09")};
}
// The first item leaves gIBSCBS for another group: the totals keep only the second.
void SoOSegundoItemNoTotal(NFe& n) {
  IbsCbsTot& t = Tot(n);
  // These are the second item's base of 10.00 and its 0.01 of IBS and 0.09 of CBS, the same
  // amounts ItemGrande adds to its totals.
  t.vBCIBSCBS = D("10.00");
  t.gIBS.gIBSUF.vIBSUF = t.gIBS.vIBS = D("0.01");
  t.gCBS.vCBS = D("0.09");
}
// The ZFM presumed credit of 2029 on both items, each of its own type.
void CreditoZfm2029(NFe& n, const char* tipo1, const char* tipo2, const char* competApur = "2029-01") {
  // January 2029, so the period 2029-01 matches the issue month; a credit note of type 02 with its
  // references cleared, and 0.10 of credit on each item.
  EmitidaEm(n, 2029, 1);
  Credito(n, "02");
  n.ide.NFref.clear();
  n.det[0].imposto.IBSCBS.gCredPresIBSZFM = {competApur, tipo1, D("0.10")};
  n.det[1].imposto.IBSCBS.gCredPresIBSZFM = {competApur, tipo2, D("0.10")};
}
// A presumed credit of the operation on the first item.
void CredPres(NFe& n, const char* code, GCredPres GCredPresOper::*group, GCredPres credit) {
  // The member pointer picks the IBS or CBS group of the credit, so one helper serves both; the
  // base is always 10.00.
  GCredPresOper& c = n.det[0].imposto.IBSCBS.gCredPresOper;
  c.vBCCredPres = D("10.00");
  c.cCredPres = code;
  c.*group = credit;
}
// The first item on a base of 1000.00 in 2026: 1.00 of IBS and 9.00 of CBS.
void ItemGrande(NFe& n) {
  // 1000.00 at the rates of 2026 gives 1.00 of IBS at 0.1% and 9.00 of CBS at 0.9%; the totals add
  // the second item's 10.00, 0.01 and 0.09.
  GIBSCBS& g = G(n, 0);
  g.vBC = D("1000.00");
  g.gIBSUF.vIBSUF = g.vIBS = D("1.00");
  g.gCBS.vCBS = D("9.00");
  Tot(n).vBCIBSCBS = D("1010.00");
  Tot(n).gIBS.gIBSUF.vIBSUF = Tot(n).gIBS.vIBS = D("1.01");
  Tot(n).gCBS.vCBS = D("9.09");
}

// One rule id to break and the change that breaks it; the test expects exactly that id plus
// alsoBroken, in any order.
struct Case {
  const char* id;
  void (*change)(NFe&);
  // Rules that cannot be broken alone: these break with the one under test.
  std::vector<std::string> alsoBroken = {};
};

// Every case starts from Note() and changes only what breaks its rule; amounts that would
// otherwise also break the sum rules are moved along with it.
const Case kCases[] = {
    {"B10a-10", [](NFe& n) { n.ide.mod = 65, n.ide.dPrevEntrega = DateTime::date(2026, 3, 20); }},
    {"B10a-20", [](NFe& n) { n.ide.dPrevEntrega = DateTime::date(2026, 6, 11); }},
    {"B10a-30", [](NFe& n) { n.ide.dPrevEntrega = DateTime::date(2026, 3, 9); }},
    {"B10a-40", [](NFe& n) { n.ide.dPrevEntrega = DateTime::date(2026, 3, 20), n.ide.finNFe = fnComplementar; }},
    {"B10a-50", [](NFe& n) { n.ide.dPrevEntrega = DateTime::date(2026, 3, 20), n.transp.modFrete = mfSemFrete; }},
    {"B25-30", [](NFe& n) { n.ide.finNFe = fnComplementar, n.ide.NFref.clear(); }},
    {"B25-40", [](NFe& n) { n.ide.finNFe = fnComplementar, n.ide.NFref.push_back(n.ide.NFref[0]); }},
    {"B25-50", [](NFe& n) { n.ide.finNFe = fnComplementar, n.ide.NFref[0].refNFe = kKeyOtherIssuer; }},
    {"B25-60", [](NFe& n) { n.ide.finNFe = fnComplementar, n.ide.NFref[0].refNFe = kKeyOtherState; }},
    {"B25-65",
     [](NFe& n) {
       // CreditoZfm2029 cleared the references, so this added one is the only reference.
       CreditoZfm2029(n, "1", "2");
       n.ide.NFref.push_back(NFRef{kKey});
     }},
    {"B25-100", [](NFe& n) { Credito(n, "01"), n.ide.NFref[0].refNFe = kKeyNfce; }},
    {"B25-110", [](NFe& n) { Credito(n, "01"), n.ide.tpNF = tnSaida; }},
    {"B25-120", [](NFe& n) { Debito(n, "01"), n.ide.tpNF = tnEntrada; }},
    {"B25.1-10", [](NFe& n) { n.ide.tpNFDebito = "01"; }},
    {"B25.1-20", [](NFe& n) { Debito(n, ""); }},
    {"B25.2-10", [](NFe& n) { n.ide.tpNFCredito = "01"; }},
    {"B25.2-20", [](NFe& n) { Credito(n, ""); }},
    {"B25.2-30",
     [](NFe& n) {
       CreditoZfm2029(n, "1", "2");
       // The helper set January 2029; issuing in December 2028, with each item's period set to
       // November, moves the credit before 2029.
       EmitidaEm(n, 2028, 12);
       for (Det& d : n.det) d.imposto.IBSCBS.gCredPresIBSZFM.competApur = "2028-11";
     }},
    // A return credit note is inbound: an outbound one breaks the credit notes' rule as well.
    {"B25.2-40", [](NFe& n) { Credito(n, "03"), n.ide.tpNF = tnSaida; }, {"B25-110"}},
    {"B25b-50", [](NFe& n) { n.ide.mod = 65, n.ide.indPres = pcEntregaDomicilio, n.dest.enderDest.xLgr.clear(); }},
    {"B25b-60", [](NFe& n) { n.ide.mod = 65, n.ide.cMunFGIBS = 3550308; }},
    {"B25b-70", [](NFe& n) { n.ide.mod = 65, n.ide.indPres = pcPresencialForaEstabelecimento; }},
    {"B31-10", [](NFe& n) { n.ide.mod = 65, CompraGov(n, tcgMunicipios, true); }},
    {"B32-10", [](NFe& n) { EmitidaEm(n, 2027), CompraGov(n, tcgMunicipios, true); }},
    {"B34-10", [](NFe& n) { CompraGov(n, tcgUniao, true, togRecebimentoPagamento), n.ide.NFref.clear(); }},
    {"LA01-30", [](NFe& n) { n.det[1].imposto.IBSCBS.cClassTrib = "620001"; }},
    {"UB14-40", [](NFe& n) { n.det[0].imposto.IBSCBS.cClassTrib = "620005"; }},
    {"UB18-10", [](NFe& n) { G(n, 0).gIBSUF.pIBSUF = 0.15; }},
    {"UB23-10",
     [](NFe& n) {
       ItemGrande(n);
       // 10% of 1.00 deferred is 0.10; 0.20 with the rest consistent.
       G(n, 0).gIBSUF.gDif = {10, D("0.20")};
       // 0.80 is 1.00 less the 0.20 written as deferred, and the total's 0.81 adds the second
       // item's 0.01, so only the deferred amount disagrees.
       G(n, 0).gIBSUF.vIBSUF = G(n, 0).vIBS = D("0.80");
       Tot(n).gIBS.gIBSUF.vDif = D("0.20");
       Tot(n).gIBS.gIBSUF.vIBSUF = Tot(n).gIBS.vIBS = D("0.81");
     }},
    {"UB28-10",
     [](NFe& n) {
       // 40% off the 0.1 rate is 0.06, but 0.07 is written as the effective rate.
       G(n, 0).gIBSUF.gRed = {40, 0.07};
     }},
    {"UB35-10",
     [](NFe& n) {
       // The item writes 0.03 of state IBS; the total's 0.04 adds the second item's 0.01, so the
       // sum rules hold and only the item's amount breaks.
       G(n, 0).gIBSUF.vIBSUF = G(n, 0).vIBS = D("0.03");
       Tot(n).gIBS.gIBSUF.vIBSUF = Tot(n).gIBS.vIBS = D("0.04");
     }},
    {"UB37-10", [](NFe& n) { G(n, 0).gIBSMun.pIBSMun = 0.05; }},
    {"UB42-10",
     [](NFe& n) {
       // 2027: 0.05 to the state and 0.05 to the municipality of 1000.00; 10% of 0.50 deferred is 0.05.
       EmitidaEm(n, 2027);
       GIBSCBS& g = G(n, 0);
       // 2027 gives 0.50 to each sphere on 1000.00; 0.42 is the municipality's 0.50 less the 0.08
       // written as deferred, and vIBS 0.92 sums 0.50 and 0.42.
       g.vBC = D("1000.00");
       g.gIBSUF.vIBSUF = D("0.50");
       g.gIBSMun.gDif = {10, D("0.08")};
       g.gIBSMun.vIBSMun = D("0.42");
       g.vIBS = D("0.92");
       g.gCBS.vCBS = D("9.00");
       IbsCbsTot& t = Tot(n);
       // The totals repeat the item's amounts with the second item's added, so only the deferral
       // is off.
       t.vBCIBSCBS = D("1010.00");
       t.gIBS.gIBSUF.vIBSUF = D("0.51");
       t.gIBS.gIBSMun = {D("0.08"), Decimal(), D("0.42")};
       t.gIBS.vIBS = D("0.93");
       t.gCBS.vCBS = D("9.09");
     }},
    {"UB47-10",
     [](NFe& n) {
       G(n, 0).gIBSMun.gRed = {10, 0.01};
     }},
    {"UB54-10",
     [](NFe& n) {
       // 0.03 to the municipality is carried into the item's vIBS, 0.04 with the state's 0.01, and
       // into the totals, so only the item's municipal amount disagrees with its computation.
       G(n, 0).gIBSMun.vIBSMun = Tot(n).gIBS.gIBSMun.vIBSMun = D("0.03");
       G(n, 0).vIBS = D("0.04");
       Tot(n).gIBS.vIBS = D("0.05");
     }},
    {"UB54a-10", [](NFe& n) { G(n, 0).vIBS = D("0.05"), Tot(n).gIBS.vIBS = D("0.06"); }},
    {"UB56-10", [](NFe& n) { G(n, 0).gCBS.pCBS = 0.95; }},
    {"UB61-10",
     [](NFe& n) {
       ItemGrande(n);
       // 10% of 9.00 deferred is 0.90; 1.00 with the rest consistent.
       G(n, 0).gCBS.gDif = {10, D("1.00")};
       // 8.00 is 9.00 less the 1.00 written as deferred, and the total 8.09 adds the second item's
       // 0.09.
       G(n, 0).gCBS.vCBS = D("8.00");
       Tot(n).gCBS.vDif = D("1.00");
       Tot(n).gCBS.vCBS = D("8.09");
     }},
    {"UB66-10",
     [](NFe& n) {
       // Half off the 0.9 rate is 0.45, but 0.5 is written; vCBS 0.05 follows from 0.5 on the
       // item's 10.00, and the total 0.14 adds 0.09, so only the rate rule breaks.
       G(n, 0).gCBS.gRed = {50, 0.5};
       G(n, 0).gCBS.vCBS = D("0.05");
       Tot(n).gCBS.vCBS = D("0.14");
     }},
    {"UB67-10", [](NFe& n) { G(n, 0).gCBS.vCBS = D("0.12"), Tot(n).gCBS.vCBS = D("0.21"); }},
    {"UB72-10", [](NFe& n) { G(n, 0).gTribRegular = {cst000, "000001", 0.1, D("0.05"), 0, Decimal(), 0, Decimal()}; }},
    {"UB72b-10",
     [](NFe& n) { G(n, 0).gTribRegular = {cst000, "000001", 0, Decimal(), 0.05, D("0.05"), 0, Decimal()}; }},
    {"UB72d-10", [](NFe& n) { G(n, 0).gTribRegular = {cst000, "000001", 0, Decimal(), 0, Decimal(), 0.9, D("0.19")}; }},
    {"UB82a-10", [](NFe& n) { CompraGov(n, tcgUniao, false); }},
    {"UB82a-20", [](NFe& n) { CompraGov(n, tcgUniao, true), G(n, 0).gTribCompraGov.vTribCBS = D("0.20"); }},
    {"UB82a-30", [](NFe& n) { G(n, 0).gTribCompraGov = {0.1, D("0.01"), 0, Decimal(), 0.9, D("0.09")}; }},
    // A credit transfer belongs to a debit note of transfer: a plain sale breaks both.
    {"UB106-30",
     [](NFe& n) {
       // A credit transfer takes the first item out of gIBSCBS, so the totals keep only the
       // second; on a plain sale UB106-31 breaks too.
       n.det[0].imposto.IBSCBS.gTransfCred = {D("0.01"), D("0.09")};
       SoOSegundoItemNoTotal(n);
     },
     {"UB106-31"}},
    {"UB106-31",
     [](NFe& n) {
       // As a debit note of type 02, the same transfer breaks UB106-31 alone.
       Debito(n, "02");
       n.det[0].imposto.IBSCBS.gTransfCred = {D("0.01"), D("0.09")};
       SoOSegundoItemNoTotal(n);
     }},
    {"UB112-30",
     [](NFe& n) {
       // An adjustment of competence also takes the first item out of gIBSCBS, so the totals are
       // reduced the same way.
       n.det[0].imposto.IBSCBS.gAjusteCompet = {"2026-02", Decimal(), Decimal()};
       SoOSegundoItemNoTotal(n);
     }},
    {"UB120-10",
     [](NFe& n) {
       // The operation's presumed credit on an NFC-e; its 0.10 goes into the IBS total so the sum
       // rule holds.
       n.ide.mod = 65;
       CredPres(n, "01", &GCredPresOper::gIBSCredPres, {1, D("0.10"), Decimal()});
       Tot(n).gIBS.vCredPres = D("0.10");
     }},
    {"UB125-10",
     [](NFe& n) {
       // 11.00 of credit where rate 1 on the base of 10.00 gives 0.10; the total repeats it, so
       // only the item's credit breaks.
       CredPres(n, "04", &GCredPresOper::gIBSCredPres, {1, D("11.00"), Decimal()});
       Tot(n).gIBS.vCredPres = D("11.00");
     }},
    {"UB126-10",
     [](NFe& n) {
       // The same group with its amount in its last field instead of the second; UB130-10 repeats
       // this for CBS.
       CredPres(n, "01", &GCredPresOper::gIBSCredPres, {1, Decimal(), D("0.10")});
     }},
    {"UB129-10",
     [](NFe& n) {
       // The CBS counterpart of UB125-10, with the CBS total matching it.
       CredPres(n, "04", &GCredPresOper::gCBSCredPres, {1, D("11.00"), Decimal()});
       Tot(n).gCBS.vCredPres = D("11.00");
     }},
    {"UB130-10",
     [](NFe& n) {
       CredPres(n, "01", &GCredPresOper::gCBSCredPres, {1, Decimal(), D("0.10")});
     }},
    // The ZFM credit belongs to a credit note of its own type, which an NFC-e never is.
    {"UB131-10",
     [](NFe& n) {
       // On an NFC-e the ZFM credit breaks this rule and UB131-40, which its own case shows
       // breaking on a plain sale.
       n.ide.mod = 65;
       n.det[0].imposto.IBSCBS.gCredPresIBSZFM = {"2026-02", "1", D("0.10")};
     },
     {"UB131-40"}},
    {"UB131-40",
     [](NFe& n) {
       n.det[0].imposto.IBSCBS.gCredPresIBSZFM = {"2026-02", "1", D("0.10")};
     }},
    {"UB131-50",
     [](NFe& n) {
       CreditoZfm2029(n, "1", "2");
       // Only the first item keeps its ZFM credit.
       n.det[1].imposto.IBSCBS.gCredPresIBSZFM = {};
     }},
    {"UB132-10", [](NFe& n) { CreditoZfm2029(n, "1", "2", "2029-02"); }},
    {"UB133-10", [](NFe& n) { CreditoZfm2029(n, "1", "1"); }},
    {"VC02-04", [](NFe& n) { n.ide.mod = 65, n.ide.NFref.clear(), Referencia(n, 0, kKey, 1); }},
    {"VC02-05", [](NFe& n) { Referencia(n, 0, kKey, 1); }},
    {"VC02-07", [](NFe& n) { Credito(n, "05"), n.ide.NFref.clear(), Referencia(n, 0, kKey, 1); }},
    {"VC02-10", [](NFe& n) { Debito(n, "03"), n.ide.NFref.clear(), Referencia(n, 0, kKey, 0); }},
    {"VC02-14", [](NFe& n) { Devolucao(n), n.ide.NFref.clear(); }},
    {"VC02-15",
     [](NFe& n) {
       Devolucao(n), n.ide.NFref.clear();
       Referencia(n, 0, kKey, 0), Referencia(n, 1, kKey, 2);
     }},
    {"VC02-20", [](NFe& n) { n.ide.NFref.clear(), Referencia(n, 0, kKey, 1), Referencia(n, 1, kKey, 1); }},
    {"VC02-30", [](NFe& n) { n.ide.NFref.clear(), Referencia(n, 0, kKey, 1), Referencia(n, 1, kKeyOtherNote, 1); }},
    {"VC03-10",
     [](NFe& n) {
       // The two references carry item numbers 1 and 0; VC03-20 repeats this with debit type 04.
       Debito(n, "03"), n.ide.NFref.clear();
       Referencia(n, 0, kKey, 1), Referencia(n, 1, kKey, 0);
     }},
    {"VC03-20",
     [](NFe& n) {
       Debito(n, "04"), n.ide.NFref.clear();
       Referencia(n, 0, kKey, 1), Referencia(n, 1, kKey, 0);
     }},
    {"W31-10", [](NFe& n) { n.total.ISTot = D("1.00"); }},
    {"W31-20", [](NFe& n) { n.det[0].imposto.IS.CSTIS = "000", n.det[0].imposto.IS.cClassTribIS = "000001"; }},
    {"W34-10",
     [](NFe& n) {
       // Every item loses its IBS/CBS group while the totals keep their amounts.
       for (Det& d : n.det) d.imposto.IBSCBS = {};
     }},
    {"W35-10", [](NFe& n) { Tot(n).vBCIBSCBS = D("21.00"); }},
    {"W38-10", [](NFe& n) { Tot(n).gIBS.gIBSUF.vDif = D("0.01"); }},
    {"W39-10", [](NFe& n) { Tot(n).gIBS.gIBSUF.vDevTrib = D("0.01"); }},
    {"W41-10", [](NFe& n) { Tot(n).gIBS.gIBSUF.vIBSUF = D("0.03"); }},
    {"W43-10", [](NFe& n) { Tot(n).gIBS.gIBSMun.vDif = D("0.01"); }},
    {"W44-10", [](NFe& n) { Tot(n).gIBS.gIBSMun.vDevTrib = D("0.01"); }},
    {"W46-10", [](NFe& n) { Tot(n).gIBS.gIBSMun.vIBSMun = D("0.01"); }},
    {"W47-10", [](NFe& n) { Tot(n).gIBS.vIBS = D("0.03"); }},
    {"W48-10", [](NFe& n) { Tot(n).gIBS.vCredPres = D("0.01"); }},
    {"W53-10", [](NFe& n) { Tot(n).gCBS.vDif = D("0.01"); }},
    {"W54-10", [](NFe& n) { Tot(n).gCBS.vDevTrib = D("0.01"); }},
    {"W56-10", [](NFe& n) { Tot(n).gCBS.vCBS = D("0.19"); }},
    {"W56a-10", [](NFe& n) { Tot(n).gCBS.vCredPres = D("0.01"); }},
    {"W58-10", [](NFe& n) { Tot(n).gMono.vIBSMono = D("0.01"); }},
    {"W59-10", [](NFe& n) { Tot(n).gMono.vCBSMono = D("0.01"); }},
    {"W59a-10", [](NFe& n) { Tot(n).gMono.vIBSMonoReten = D("0.01"); }},
    {"W59b-10", [](NFe& n) { Tot(n).gMono.vCBSMonoReten = D("0.01"); }},
    {"W59c-10", [](NFe& n) { Tot(n).gMono.vIBSMonoRet = D("0.01"); }},
    {"W59d-10", [](NFe& n) { Tot(n).gMono.vCBSMonoRet = D("0.01"); }},
    {"W59f-10", [](NFe& n) { Tot(n).gEstornoCred.vIBSEstCred = D("0.01"); }},
    {"W59g-10", [](NFe& n) { Tot(n).gEstornoCred.vCBSEstCred = D("0.01"); }},
    {"11BB01-10", [](NFe& n) { n.ide.mod = 65, n.ide.gPagAntecipado = {kKey}; }},
};

// The published rows: rule id → code and text.
std::map<std::string, std::pair<int, std::string>> PublishedRules() {
  // PRAVEX_SOURCE_DIR comes from the build; if the file cannot be read, the map stays empty and
  // the size assertion fails.
  std::ifstream in(std::string(PRAVEX_SOURCE_DIR) + "/data/rtc/rtc-rules.tsv");
  std::map<std::string, std::pair<int, std::string>> rows;
  std::string line;
  // Drops the header line; an empty file leaves nothing for the loop.
  std::getline(in, line); // header
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream cells(line);
    // getline with a tab delimiter yields no cell for an empty last field, so a row ending in a
    // tab gives five cells and is skipped.
    for (std::string cell; std::getline(cells, cell, '\t');) f.push_back(cell);
    // Cell 0 is the id, cell 1 the code and cell 5 the text; a repeated id keeps its last row, and
    // std::stoi throws if the code cell is not a number.
    if (f.size() == 6) rows[f[0]] = {std::stoi(f[1]), f[5]};
  }
  return rows;
}

TEST(ReformRules, TheConsistentNotePassesInEveryYearOfTheTransition) {
  for (int year : {2026, 2027, 2028, 2029}) {
    SCOPED_TRACE(year);
    NFe n = Note();
    // Each year goes through EmitidaEm, so the fixture's rates for that year are the ones judged.
    EmitidaEm(n, year);
    EXPECT_EQ(BrokenIds(n), std::vector<std::string>{});
  }
}

TEST(ReformRules, EachRuleBrokenAloneAnswersThePublishedCodeAndText) {
  const auto published = PublishedRules();
  // More than 200 rows shows the table was actually read, not just opened.
  ASSERT_GT(published.size(), 200u);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    NFe n = Note();
    c.change(n);
    std::vector<std::string> ids;
    for (const rules::BrokenRule& r : Broken(n)) {
      ids.push_back(r.id);
      // Every rule broken, not only the one under test, must exist in the table with its code and
      // text.
      const auto row = published.find(r.id);
      ASSERT_NE(row, published.end()) << r.id;
      EXPECT_EQ(r.cStat, row->second.first);
      // The text names the item judged where the published one prints 999.
      EXPECT_EQ(std::regex_replace(r.xMotivo, std::regex(R"(\[nItem: \d+\])"), "[nItem: 999]"), row->second.second);
    }
    // Reporting order is ignored here: both lists are sorted before the comparison.
    std::vector<std::string> expected = c.alsoBroken;
    expected.push_back(c.id);
    std::sort(ids.begin(), ids.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
  }
}

TEST(ReformRules, TheBrokenRuleNamesTheItemAndTheValuesItCompared) {
  NFe n = Note();
  // The second item writes 0.12 of CBS against 0.09 computed, and the total 0.20 differs from the
  // items' 0.21, so an item rule and a total rule break, with the item rule first.
  G(n, 1).gCBS.vCBS = D("0.12");
  Tot(n).gCBS.vCBS = D("0.20");
  const std::vector<rules::BrokenRule> broken = Broken(n);
  ASSERT_EQ(broken.size(), 2u);
  EXPECT_EQ(broken[0].id, "UB67-10");
  EXPECT_EQ(broken[0].cStat, 1069);
  EXPECT_EQ(broken[0].xMotivo, "Rejeição: Valor da CBS difere do calculado [nItem: 2]");
  // Values are text with two decimals, and nItem counts items from 1.
  EXPECT_EQ(broken[0].values, (Values{{"nItem", "2"}, {"vCBS", "0.12"}, {"calculado", "0.09"}}));
  EXPECT_EQ(broken[1].id, "W56-10");
  EXPECT_EQ(broken[1].cStat, 1091);
  EXPECT_EQ(broken[1].values, (Values{{"vCBS", "0.20"}, {"somaItens", "0.21"}}));
}

TEST(ReformRules, LimitsOfTheComputationsAndTheRates) {
  struct Limit {
    const char* name;
    void (*change)(NFe&);
    std::vector<std::string> broken;
  };
  // Each limit compares ids in reporting order, so a limit expecting several rules must list them
  // as reported.
  const Limit limits[] = {
      // An item's amount may be a cent off the computed one; a total never is.
      {"vCBS a cent off", [](NFe& n) { G(n, 0).gCBS.vCBS = D("0.10"), Tot(n).gCBS.vCBS = D("0.19"); }, {}},
      {"vCBS two cents off", [](NFe& n) { G(n, 0).gCBS.vCBS = D("0.11"), Tot(n).gCBS.vCBS = D("0.20"); }, {"UB67-10"}},
      {"total vCBS a cent off", [](NFe& n) { Tot(n).gCBS.vCBS = D("0.17"); }, {"W56-10"}},
      // Item amounts count as written, with two decimals.
      {"item vCBS with four decimals", [](NFe& n) { G(n, 0).gCBS.vCBS = D("0.0949"); }, {}},
      {"vIBS a cent off the sum of the spheres",
       [](NFe& n) { G(n, 0).vIBS = D("0.02"), Tot(n).gIBS.vIBS = D("0.03"); },
       {}},
      // With a presumed credit either sum stands: whether it is deducted is the cCredPres table's.
      {"vIBS less the presumed credit",
       [](NFe& n) {
         // vIBS 0.50 is the item's 1.00 less the 0.50 of credit, the total adds the second item's
         // 0.01, and the credit total repeats the 0.50.
         ItemGrande(n);
         CredPres(n, "01", &GCredPresOper::gIBSCredPres, {10, D("0.50"), Decimal()});
         G(n, 0).vIBS = D("0.50");
         Tot(n).gIBS.vIBS = D("0.51");
         Tot(n).gIBS.vCredPres = D("0.50");
       },
       {}},
      // The effective rate has four decimals, rounded on the last: 0.1 × (1 − 0.3333) = 0.066670.
      {"effective rate rounded",
       [](NFe& n) {
         G(n, 0).gIBSUF.gRed = {33.33, 0.0667};
       },
       {}},
      {"effective rate truncated",
       [](NFe& n) {
         G(n, 0).gIBSUF.gRed = {33.33, 0.0666};
       },
       {"UB28-10"}},
      // A government purchase reduces the rate again: 0.1 × 0.6 × 0.95 = 0.057.
      {"effective rate of a government purchase",
       [](NFe& n) {
         CompraGov(n, tcgUniao, true);
         n.ide.gCompraGov.pRedutor = 5;
         G(n, 0).gIBSUF.gRed = {40, 0.057};
       },
       {}},
      {"government purchase without its reduction",
       [](NFe& n) {
         CompraGov(n, tcgUniao, true);
         n.ide.gCompraGov.pRedutor = 5;
         // 0.06 is the rate less 40% without the further 5%, so it breaks.
         G(n, 0).gIBSUF.gRed = {40, 0.06};
       },
       {"UB28-10"}},
      {"composition of a government purchase 0.04 off",
       [](NFe& n) {
         // 0.13 against the computed 0.09 passes, while the 0.20 of UB82a-20 breaks.
         CompraGov(n, tcgUniao, true);
         G(n, 0).gTribCompraGov.vTribCBS = D("0.13");
       },
       {}},
      // Zero is the rate of regular taxation, which only the cClassTrib table tells: it stands.
      {"rates zero",
       [](NFe& n) {
         // Rates and amounts go to zero together, on items and totals alike, so only the rate
         // check is exercised.
         for (int i = 0; i < 2; ++i) G(n, i).gIBSUF.pIBSUF = G(n, i).gCBS.pCBS = 0;
         for (int i = 0; i < 2; ++i) G(n, i).gIBSUF.vIBSUF = G(n, i).vIBS = G(n, i).gCBS.vCBS = Decimal();
         Tot(n).gIBS.gIBSUF.vIBSUF = Tot(n).gIBS.vIBS = Tot(n).gCBS.vCBS = Decimal();
       },
       {}},
      {"the rates of 2026 in 2027",
       [](NFe& n) { n.ide.dEmi = n.ide.dSaiEnt = DateTime{2027, 1, 4, 12, 0, 0}; },
       {"UB18-10"}},
      {"rates after 2028 not judged",
       [](NFe& n) {
         EmitidaEm(n, 2029);
         // EmitidaEm already set the rates of 2029; overwriting one with 0.15 still breaks
         // nothing.
         G(n, 0).gIBSUF.pIBSUF = 0.15;
       },
       {}},
      // A delivery forecast up to three months after the exit, to the day.
      {"delivery three months after the exit", [](NFe& n) { n.ide.dPrevEntrega = DateTime::date(2026, 6, 10); }, {}},
      {"delivery on the day of the exit", [](NFe& n) { n.ide.dPrevEntrega = DateTime::date(2026, 3, 10); }, {}},
      // A return credit note may refer to an NFC-e.
      {"return credit note referring to an NFC-e",
       [](NFe& n) {
         Credito(n, "03");
         // The same key B25-100 rejects on a credit note of type 01 passes on one of type 03.
         n.ide.NFref[0].refNFe = kKeyNfce;
       },
       {}},
      {"return of goods with a CFOP that needs no reference",
       [](NFe& n) {
         Devolucao(n), n.ide.NFref.clear();
         // With CFOP 5921 on every item, a return passes without any reference, where VC02-14
         // breaks.
         for (Det& d : n.det) d.prod.CFOP = "5921";
       },
       {}},
      // An item without IBS/CBS stays out of the sums and of the item rules.
      {"an item without IBS/CBS",
       [](NFe& n) {
         // Only the first item loses its group; the totals drop to the second item's amounts.
         n.det[0].imposto.IBSCBS = {};
         SoOSegundoItemNoTotal(n);
       },
       {}},
  };
  for (const Limit& l : limits) {
    SCOPED_TRACE(l.name);
    // A fresh note for each limit, so no change carries over.
    NFe n = Note();
    l.change(n);
    EXPECT_EQ(BrokenIds(n), l.broken);
  }
}

} // namespace
