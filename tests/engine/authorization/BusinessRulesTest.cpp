// The authority's business rules: the stand-in rejects a note breaking one of them with its code and
// text (the tax reform's with four digits), and `validar --regras` names every rule a note file breaks
// with the values it compared.
#include "AutorizacaoFixture.h"

#include <array>
#include <cstdio>
#include <functional>
#include <sys/wait.h>

using namespace pravex;
using pravex::teste::AutorizacaoFixture;

namespace {

// Shorthand so the rule cases below can state amounts as decimal text, e.g. D("0.19").
Decimal D(const char* text) { return Decimal::parse(text); }

// Moves a date-time by a signed number of seconds and carries whole days through the epoch day
// count. Worked example: 00:30:00 shifted by -3600 gives total -1800; -1800 / 86400 truncates to
// 0, and the negative remainder takes one more day off, so the result is the day before at
// 23:30:00.
DateTime Shifted(const DateTime& t, long seconds) {
  long total = t.hour * 3600L + t.minute * 60L + t.second + seconds;
  long days = t.daysFromEpoch();
  // Integer division truncates toward zero, so a negative remainder needs this extra day taken off
  // to floor the division.
  days += total / 86400 - (total % 86400 < 0 ? 1 : 0);
  // Brings the seconds into 0..86399 even when `total` is negative.
  total = ((total % 86400) + 86400) % 86400;
  // Only the day and the three time fields are rebuilt from `t`; the hour, minute and second are
  // set on the result below.
  DateTime r = DateTime::fromDaysFromEpoch(days);
  r.hour = static_cast<int>(total / 3600);
  r.minute = static_cast<int>(total / 60 % 60);
  r.second = static_cast<int>(total % 60);
  return r;
}

// A larger total paid by the same payments: the change shrinks by as much.
void RaiseTotal(NFe& n, const char* amount) {
  // Both moves are needed. The payments minus the change must still match the total, so the
  // payment rules 865, 866 and 869 stay satisfied and only the total under test fails.
  n.total.ICMSTot.vNF += D(amount);
  n.pag.vTroco -= D(amount);
}

struct RuleCase {
  // The expected cStat. The last case reuses 610, so codes are not unique in the table.
  int cStat;
  const char* xMotivo;
  std::function<void(NFe&)> breakIt;
};

// The cases run in this order, each on a fresh note. In the consistent note vNF is 20.72 and the
// payments sum to 25.72, so the change is 5.00. That is why 869 uses a change of 4 and 866 a
// change of zero.
const RuleCase kRuleCases[] = {
    {703, "Rejeicao: Data-Hora de Emissao posterior ao horario de recebimento",
     [](NFe& n) { n.ide.dEmi = n.ide.dSaiEnt = Shifted(n.ide.dEmi, 3600); }},
    {228, "Rejeicao: Data de Emissao muito atrasada",
     [](NFe& n) { n.ide.dEmi = n.ide.dSaiEnt = Shifted(n.ide.dEmi, -31 * 86400L); }},
    {232, "Rejeicao: IE do destinatario nao informada", [](NFe& n) { n.dest.indIEDest = inContribuinte; }},
    {791, "Rejeicao: NF-e com indicacao de destinatario isento de IE, com a informacao da IE do destinatario",
     [](NFe& n) {
       // Only the pair breaks rule 791: an exempt recipient that still carries an IE.
       n.dest.indIEDest = inIsento;
       n.dest.IE = "111222333";
     }},
    {696, "Rejeicao: Operacao com nao contribuinte deve indicar operacao com consumidor final",
     [](NFe& n) { n.ide.indFinal = cfNao; }},
    {629, "Rejeicao: Valor do Produto difere do produto Valor Unitario de Comercializacao e Quantidade Comercial",
     [](NFe& n) { n.det[0].prod.vUnCom = 4; }},
    {531, "Rejeicao: Total da BC ICMS difere do somatorio dos itens",
     [](NFe& n) { n.det[0].imposto.ICMS.vBC = D("11"); }},
    {532, "Rejeicao: Total do ICMS difere do somatorio dos itens",
     [](NFe& n) { n.det[0].imposto.ICMS.vICMS = D("1.90"); }},
    {795, "Rejeicao: Total do ICMS desonerado difere do somatorio dos itens",
     [](NFe& n) { n.total.ICMSTot.vICMSDeson = D("0.50"); }},
    {859, "Rejeicao: Total do FCP difere do somatorio dos itens", [](NFe& n) { n.total.ICMSTot.vFCP = D("0.30"); }},
    {533, "Rejeicao: Total da BC ICMS-ST difere do somatorio dos itens",
     [](NFe& n) { n.det[1].imposto.ICMS.vBCST = D("15"); }},
    {534, "Rejeicao: Total do ICMS-ST difere do somatorio dos itens",
     [](NFe& n) { n.det[1].imposto.ICMS.vICMSST = D("0.80"); }},
    {860, "Rejeicao: Total do FCP retido por Substituicao Tributaria difere do somatorio dos itens",
     [](NFe& n) {
       n.total.ICMSTot.vFCPST = D("0.10");
       // vFCPST also counts toward the note total, so the total is raised by the same 0.10 to
       // leave 860 as the only broken rule.
       RaiseTotal(n, "0.10");
     }},
    {861, "Rejeicao: Total do FCP retido anteriormente por Substituicao Tributaria difere do somatorio dos itens",
     [](NFe& n) { n.total.ICMSTot.vFCPSTRet = D("0.10"); }},
    {564, "Rejeicao: Total do Produto / Servico difere do somatorio dos itens",
     [](NFe& n) { n.det[1].prod.indTot = itNaoSomaTotalNFe; }},
    {535, "Rejeicao: Total do Frete difere do somatorio dos itens", [](NFe& n) { n.det[0].prod.vFrete = D("1"); }},
    {536, "Rejeicao: Total do Seguro difere do somatorio dos itens", [](NFe& n) { n.det[0].prod.vSeg = D("1"); }},
    {537, "Rejeicao: Total do Desconto difere do somatorio dos itens",
     [](NFe& n) { n.det[0].prod.vDesc = D("0.60"); }},
    {601, "Rejeicao: Total do II difere do somatorio dos itens",
     [](NFe& n) {
       // vII also counts toward the note total. Raising it by 1 keeps rule 610 from answering
       // first.
       n.total.ICMSTot.vII = D("1");
       RaiseTotal(n, "1");
     }},
    {538, "Rejeicao: Total do IPI difere do somatorio dos itens",
     [](NFe& n) { n.det[0].imposto.IPI.vIPI = D("0.60"); }},
    {602, "Rejeicao: Total do PIS difere do somatorio dos itens sujeitos ao ICMS",
     [](NFe& n) { n.det[0].imposto.PIS.vPIS = D("0.20"); }},
    {603, "Rejeicao: Total do COFINS difere do somatorio dos itens sujeitos ao ICMS",
     [](NFe& n) { n.det[0].imposto.COFINS.vCOFINS = D("0.80"); }},
    {604, "Rejeicao: Total do vOutro difere do somatorio dos itens", [](NFe& n) { n.det[0].prod.vOutro = D("1"); }},
    {610, "Rejeicao: Total da NF difere do somatorio dos Valores compoe o valor Total da NF.",
     [](NFe& n) { RaiseTotal(n, "1"); }},
    {685, "Rejeicao: Total do Valor Aproximado dos Tributos difere do somatorio dos itens",
     [](NFe& n) { n.det[0].imposto.vTotTrib = D("2"); }},
    {851, "Rejeicao: Soma do valor das parcelas difere do Valor Liquido da Fatura",
     [](NFe& n) { n.cobr.dup[0].vDup = D("10"); }},
    {871, "Rejeicao: O campo Meio de Pagamento deve ser preenchido com a opcao Sem Pagamento",
     [](NFe& n) { n.ide.finNFe = fnDevolucao; }},
    {865, "Rejeicao: Total dos pagamentos menor que o total da nota",
     [](NFe& n) {
       // The payments now fall short of the total, and a zero change keeps rule 869 from applying.
       n.pag.detPag[1].vPag = D("5");
       n.pag.vTroco = Decimal();
     }},
    {866, "Rejeicao: Ausencia de troco quando o valor dos pagamentos informados for maior que o total da nota",
     [](NFe& n) { n.pag.vTroco = Decimal(); }},
    {869, "Rejeicao: Valor do troco incorreto", [](NFe& n) { n.pag.vTroco = D("4"); }},
    // The tax reform's rules answer with four digits and the item they judged.
    {1091, "Rejeição: Total de CBS difere da soma dos itens", [](NFe& n) { n.total.IBSCBSTot.gCBS.vCBS = D("0.19"); }},
    {1069, "Rejeição: Valor da CBS difere do calculado [nItem: 1]",
     [](NFe& n) {
       // The item's CBS and the note's CBS total move together so the sum still matches (1091
       // stays quiet) and only the per-item calculation rule 1069 fails.
       n.det[0].imposto.IBSCBS.gIBSCBS.gCBS.vCBS = D("0.12");
       n.total.IBSCBSTot.gCBS.vCBS = D("0.21");
     }},
    {1118, "Rejeição: Total de IBS e CBS informado indevidamente",
     [](NFe& n) {
       // Every item loses its IBS/CBS group while the note keeps its IBS/CBS totals, which is what
       // 1118 rejects.
       for (Det& d : n.det) d.imposto.IBSCBS = {};
     }},
    {1163, "Rejeição: Tipo de nota de crédito informado indevidamente", [](NFe& n) { n.ide.tpNFCredito = "01"; }},
    // Breaking two rules: the first in the authority's order answers.
    {610, "Rejeicao: Total da NF difere do somatorio dos Valores compoe o valor Total da NF.",
     [](NFe& n) { n.total.ICMSTot.vNF = D("30"); }},
};

// Shares AutorizacaoFixture's engine and folder. Send rebuilds the note list on each call, so the
// tests always read the sent note at index 0.
class BusinessRules : public AutorizacaoFixture {
protected:
  // The note `nNF`, broken as the case says, sent synchronously: the answer's code and text.
  std::pair<int, std::string> Send(int nNF, const std::function<void(NFe&)>& breakIt) {
    // Clearing first makes the new note the only one, so `NotasFiscais()[0]` in the test is the
    // note just sent.
    engine.NotasFiscais().Clear();
    NotaFiscal& nota = NovaNota(nNF);
    // A null mutation sends the consistent note as it is. The final check of the first test relies
    // on this.
    if (breakIt) breakIt(nota.NFe);
    // Falha runs the send and returns the failure text, so a rejection raised as an exception
    // still yields its xMotivo.
    std::string xMotivo = Falha([&] { engine.Enviar(std::to_string(nNF), true, true); });
    // When nothing was raised, the reason is read from the Enviar web service's answer instead.
    if (xMotivo == "sem falha") xMotivo = engine.WebServices().Enviar.xMotivo;
    return {engine.WebServices().Enviar.cStat, xMotivo};
  }
};

TEST_F(BusinessRules, TheStandInRejectsEachBrokenRuleWithItsCodeAndTextAndAuthorizesAConsistentNote) {
  IniciarSimulador();
  // Each case gets its own number (901, 902, …), so no note repeats an earlier one and draws a
  // duplicity refusal instead of its rule.
  int nNF = 900;
  for (const RuleCase& c : kRuleCases) {
    SCOPED_TRACE(c.cStat);
    const auto [cStat, xMotivo] = Send(++nNF, c.breakIt);
    EXPECT_EQ(cStat, c.cStat);
    EXPECT_EQ(xMotivo, c.xMotivo);
    // A rejected note must stay unconfirmed, whatever code came back.
    EXPECT_FALSE(engine.NotasFiscais()[0].Confirmada());
  }
  const auto [cStat, xMotivo] = Send(++nNF, nullptr);
  EXPECT_EQ(cStat, 100) << xMotivo;
  EXPECT_TRUE(engine.NotasFiscais()[0].Confirmada());
}

// What the validar command left: its exit status (or -1 when it did not exit normally) and
// everything it wrote to standard output.
struct CliRun {
  int exitCode;
  std::string out;
};

// Runs the CLI through the shell with stderr discarded, so `out` holds only the name=value report.
CliRun Validar(const std::string& files) {
  const std::string cmd = std::string(PRAVEX_BIN_DIR) + "/pravexnfe-cli validar --regras --schemas " +
                          PRAVEX_SCHEMAS_DIR + " " + files + " 2>/dev/null";
  CliRun r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf{};
  while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  // pclose gives the wait status of the shell, not the exit code itself.
  const int rc = pclose(p);
  // A process killed by a signal has no exit code and is reported as -1.
  r.exitCode = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return r;
}

// A broken note must give exit code 1 and list each broken rule in order with the values compared.
// A consistent note must give 0 and no rule lines.
TEST_F(BusinessRules, ValidarRegrasNamesEveryBrokenRuleWithItsValues) {
  // Signed notes, so that the schema verdict is "válido" and the exit code is the rules'.
  const auto signedNote = [&](const std::string& name, const std::function<void(NFe&)>& breakIt) {
    engine.NotasFiscais().Clear();
    // Every file reuses number 950: the notes are only validated, never sent, so duplicates do not
    // matter.
    NotaFiscal& nota = NovaNota(950);
    if (breakIt) breakIt(nota.NFe);
    nota.Assinar();
    const std::string file = (pasta / name).string();
    // Binary mode writes the signed XML byte for byte, so the signature still verifies when the
    // CLI reads the file.
    std::ofstream(file, std::ios::binary) << nota.XMLOriginal();
    return file;
  };
  const std::string consistent = signedNote("consistente.xml", nullptr);
  // vNF 30 breaks two rules at once: 610, because the items add up to 20.72, and 865, because the
  // payments (25.72) are less than 30 with no change.
  const std::string broken = signedNote("inconsistente.xml", [](NFe& n) {
    n.total.ICMSTot.vNF = D("30");
    n.pag.vTroco = Decimal();
  });

  CliRun run = Validar(broken);
  // Exit code 1 here means the schema passed but at least one rule failed.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("arquivo=" + broken + "\nresultado=válido\n"), std::string::npos) << run.out;
  // One single substring pins the count and the order: 610 is reported before 865, each followed
  // by the values that rule compared.
  EXPECT_NE(run.out.find("regras=2\n"
                         "regra=610\n"
                         "xMotivo=Rejeicao: Total da NF difere do somatorio dos Valores compoe o valor Total da NF.\n"
                         "vNF=30.00\n"
                         "vNFCalculado=20.72\n"
                         "regra=865\n"
                         "xMotivo=Rejeicao: Total dos pagamentos menor que o total da nota\n"
                         "somaVPag=25.72\n"
                         "vNF=30.00\n"
                         "vTroco=0.00\n"),
            std::string::npos)
      << run.out;

  // A reform rule: its code, its id (several rules share a code) and both values compared.
  const std::string cbs = signedNote("cbs.xml", [](NFe& n) { n.total.IBSCBSTot.gCBS.vCBS = D("0.19"); });
  // The total CBS of 0.19 against the 0.18 that the items add up to breaks only rule 1091, so
  // exactly one rule is reported.
  run = Validar(cbs);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("regras=1\n"
                         "regra=1091\n"
                         "id=W56-10\n"
                         "xMotivo=Rejeição: Total de CBS difere da soma dos itens\n"
                         "vCBS=0.19\n"
                         "somaItens=0.18\n"),
            std::string::npos)
      << run.out;

  // The consistent note is checked last, after the broken files, and must pass with exit code 0.
  run = Validar(consistent);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("arquivo=" + consistent + "\nresultado=válido\nregras=0\n"), std::string::npos) << run.out;
  // Stricter than `regras=0`: no rule block may appear anywhere in the output.
  EXPECT_EQ(run.out.find("regra="), std::string::npos) << run.out;
}

} // namespace
