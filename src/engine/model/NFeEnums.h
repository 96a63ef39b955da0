/*
 * Pairs each enumeration with a constexpr table of EnumCode rows. codeOf and valueOf scan those
 * tables linearly, so the table, not the member's ordinal, is the only source of a code. Member
 * order often differs from code order (CSTIpi lists 00, 49, 50, 99 before 01), and codes skip
 * values, so casting a member to an integer does not give its code. Some tables hold the same code
 * twice, and reading that code back returns the first row that has it.
 */
#pragma once
// Enumerations of the NF-e document, each with ONE table that gives its published code.
// A member whose code is empty means "not informed": the writer leaves its optional tag out.
#include "engine/core/EDFeException.h"

#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace pravex {

// One row of a code table. Every code here is a view of a string literal, so a row stays valid for
// the whole program.
template <typename E> struct EnumCode {
  E value;
  std::string_view code;
};

enum TpAmb { taProducao, taHomologacao };
// Code 1 for production, 2 for homologation; Ide and ProcNFe default to taHomologacao.
inline constexpr EnumCode<TpAmb> kTpAmb[] = {{taProducao, "1"}, {taHomologacao, "2"}};

enum TpEmis { teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine };
// Codes run 1 to 9 in member order. The contingency block reads this code as an integer and keeps
// it only when it is 2, 5, 6 or 7.
inline constexpr EnumCode<TpEmis> kTpEmis[] = {{teNormal, "1"}, {teContingencia, "2"}, {teSCAN, "3"},
                                               {teDPEC, "4"},   {teFSDA, "5"},         {teSVCAN, "6"},
                                               {teSVCRS, "7"},  {teSVCSP, "8"},        {teOffLine, "9"}};

enum TpNF { tnEntrada, tnSaida };
// Entry is 0 and exit is 1; the contingency block's saida flag comes from comparing tpNF with
// tnSaida.
inline constexpr EnumCode<TpNF> kTpNF[] = {{tnEntrada, "0"}, {tnSaida, "1"}};

enum IdDest { doInterna, doInterestadual, doExterior };
inline constexpr EnumCode<IdDest> kIdDest[] = {{doInterna, "1"}, {doInterestadual, "2"}, {doExterior, "3"}};

enum TpImp { tiSemGeracao, tiRetrato, tiPaisagem, tiSimplificado, tiNFCe, tiMsgEletronica };
inline constexpr EnumCode<TpImp> kTpImp[] = {{tiSemGeracao, "0"},   {tiRetrato, "1"}, {tiPaisagem, "2"},
                                             {tiSimplificado, "3"}, {tiNFCe, "4"},    {tiMsgEletronica, "5"}};

enum FinNFe { fnNormal, fnComplementar, fnAjuste, fnDevolucao, fnCredito, fnDebito };
inline constexpr EnumCode<FinNFe> kFinNFe[] = {{fnNormal, "1"}, {fnComplementar, "2"}, {fnAjuste, "3"},
                                               {fnDevolucao, "4"}, {fnCredito, "5"}, {fnDebito, "6"}};

enum ConsumidorFinal { cfNao, cfConsumidorFinal };
inline constexpr EnumCode<ConsumidorFinal> kConsumidorFinal[] = {{cfNao, "0"}, {cfConsumidorFinal, "1"}};

enum PresencaComprador {
  pcNao, pcPresencial, pcInternet, pcTeleatendimento, pcEntregaDomicilio, pcPresencialForaEstabelecimento, pcOutros
};
// pcOutros is the seventh member but has code 9, so codes 6 to 8 have no member.
inline constexpr EnumCode<PresencaComprador> kPresencaComprador[] = {
    {pcNao, "0"}, {pcPresencial, "1"}, {pcInternet, "2"}, {pcTeleatendimento, "3"}, {pcEntregaDomicilio, "4"},
    {pcPresencialForaEstabelecimento, "5"}, {pcOutros, "9"}};

enum IndIntermed { iiSemOperacao, iiOperacaoSemIntermediador, iiOperacaoComIntermediador };
// iiSemOperacao has the empty code and is the Ide default, so indIntermed is left out unless one
// of the other two members is chosen.
inline constexpr EnumCode<IndIntermed> kIndIntermed[] = {
    {iiSemOperacao, ""}, {iiOperacaoSemIntermediador, "0"}, {iiOperacaoComIntermediador, "1"}};

enum ProcEmi { peAplicativoContribuinte, peAvulsaFisco, peAvulsaContribuinte, peContribuinteAplicativoFisco };
inline constexpr EnumCode<ProcEmi> kProcEmi[] = {{peAplicativoContribuinte, "0"}, {peAvulsaFisco, "1"},
                                                 {peAvulsaContribuinte, "2"}, {peContribuinteAplicativoFisco, "3"}};

enum TpEnteGov { tcgNenhum, tcgUniao, tcgEstados, tcgDistritoFederal, tcgMunicipios };
// tcgNenhum and togNenhum (below) have empty codes and are GCompraGov's defaults. StrToTpOperGov
// rejects an empty text, so togNenhum can be set only in code, never parsed.
inline constexpr EnumCode<TpEnteGov> kTpEnteGov[] = {
    {tcgNenhum, ""}, {tcgUniao, "1"}, {tcgEstados, "2"}, {tcgDistritoFederal, "3"}, {tcgMunicipios, "4"}};

enum TpOperGov { togNenhum, togFornecimento, togRecebimentoPagamento };
inline constexpr EnumCode<TpOperGov> kTpOperGov[] = {
    {togNenhum, ""}, {togFornecimento, "1"}, {togRecebimentoPagamento, "2"}};

enum RegimeTributario { crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal, crtMEI };
// Codes 1 to 4 in member order; Emit defaults to crtRegimeNormal, code 3.
inline constexpr EnumCode<RegimeTributario> kCRT[] = {
    {crtSimplesNacional, "1"}, {crtSimplesExcessoReceita, "2"}, {crtRegimeNormal, "3"}, {crtMEI, "4"}};

enum IndIEDest { inContribuinte, inIsento, inNaoContribuinte };
// Code 9 follows 2 directly; no member has 3 to 8.
inline constexpr EnumCode<IndIEDest> kIndIEDest[] = {{inContribuinte, "1"}, {inIsento, "2"}, {inNaoContribuinte, "9"}};

enum IndTot { itNaoSomaTotalNFe, itSomaTotalNFe };
inline constexpr EnumCode<IndTot> kIndTot[] = {{itNaoSomaTotalNFe, "0"}, {itSomaTotalNFe, "1"}};

enum IndEscala { ieNenhum, ieRelevante, ieNaoRelevante };
// Letters instead of digits; ieNenhum, the Prod default, has the empty code.
inline constexpr EnumCode<IndEscala> kIndEscala[] = {{ieNenhum, ""}, {ieRelevante, "S"}, {ieNaoRelevante, "N"}};

enum OrigemMercadoria {
  oeNacional, oeEstrangeiraImportacaoDireta, oeEstrangeiraAdquiridaBrasil, oeNacionalConteudoImportacaoSuperior40,
  oeNacionalProcessosBasicos, oeNacionalConteudoImportacaoInferiorIgual40, oeEstrangeiraImportacaoDiretaSemSimilar,
  oeEstrangeiraAdquiridaBrasilSemSimilar, oeNacionalConteudoImportacaoSuperior70
};
// Codes 0 to 8 in member order, one digit each.
inline constexpr EnumCode<OrigemMercadoria> kOrigemMercadoria[] = {
    {oeNacional, "0"}, {oeEstrangeiraImportacaoDireta, "1"}, {oeEstrangeiraAdquiridaBrasil, "2"},
    {oeNacionalConteudoImportacaoSuperior40, "3"}, {oeNacionalProcessosBasicos, "4"},
    {oeNacionalConteudoImportacaoInferiorIgual40, "5"}, {oeEstrangeiraImportacaoDiretaSemSimilar, "6"},
    {oeEstrangeiraAdquiridaBrasilSemSimilar, "7"}, {oeNacionalConteudoImportacaoSuperior70, "8"}};

// ICMS situation of the normal regime. The partition and ST-repass groups carry CST 10/90 and 41/60.
enum CSTIcms {
  cstVazio, cst00, cst02, cst10, cst15, cst20, cst30, cst40, cst41, cst45, cst50, cst51, cst53, cst60, cst61,
  cst70, cst80, cst81, cst90, cstPart10, cstPart90, cstRep41, cstRep60
};
// cstPart10 and cstPart90 share codes 10 and 90 with cst10 and cst90, and cstRep41 and cstRep60
// share 41 and 60. valueOf returns the earlier row, so reading "10" always gives cst10. The
// partition and repass members can therefore come only from code, never from a parsed code.
// cstVazio writes nothing.
inline constexpr EnumCode<CSTIcms> kCSTIcms[] = {
    {cstVazio, ""},   {cst00, "00"},     {cst02, "02"},     {cst10, "10"},     {cst15, "15"},     {cst20, "20"},
    {cst30, "30"},    {cst40, "40"},     {cst41, "41"},     {cst45, "45"},     {cst50, "50"},     {cst51, "51"},
    {cst53, "53"},    {cst60, "60"},     {cst61, "61"},     {cst70, "70"},     {cst80, "80"},     {cst81, "81"},
    {cst90, "90"},    {cstPart10, "10"}, {cstPart90, "90"}, {cstRep41, "41"},  {cstRep60, "60"}};

enum CSOSNIcms {
  csosnVazio, csosn101, csosn102, csosn103, csosn201, csosn202, csosn203, csosn300, csosn400, csosn500, csosn900
};
// Three-digit codes; csosnVazio, the Icms default, has the empty code.
inline constexpr EnumCode<CSOSNIcms> kCSOSNIcms[] = {
    {csosnVazio, ""},    {csosn101, "101"}, {csosn102, "102"}, {csosn103, "103"}, {csosn201, "201"}, {csosn202, "202"},
    {csosn203, "203"},   {csosn300, "300"}, {csosn400, "400"}, {csosn500, "500"}, {csosn900, "900"}};

enum DeterminacaoBaseIcms { dbiMargemValorAgregado, dbiPauta, dbiPrecoTabelado, dbiValorOperacao };
inline constexpr EnumCode<DeterminacaoBaseIcms> kDeterminacaoBaseIcms[] = {
    {dbiMargemValorAgregado, "0"}, {dbiPauta, "1"}, {dbiPrecoTabelado, "2"}, {dbiValorOperacao, "3"}};

enum DeterminacaoBaseIcmsST {
  dbisPrecoTabelado, dbisListaNegativa, dbisListaPositiva, dbisListaNeutra, dbisMargemValorAgregado, dbisPauta,
  dbisValordaOperacao
};
// Same digits as kDeterminacaoBaseIcms but different members: the MVA member is 0 there and 4
// here, so the two tables must not be swapped.
inline constexpr EnumCode<DeterminacaoBaseIcmsST> kDeterminacaoBaseIcmsST[] = {
    {dbisPrecoTabelado, "0"}, {dbisListaNegativa, "1"}, {dbisListaPositiva, "2"}, {dbisListaNeutra, "3"},
    {dbisMargemValorAgregado, "4"}, {dbisPauta, "5"}, {dbisValordaOperacao, "6"}};

enum MotivoDesoneracaoICMS {
  mdiTaxi, mdiDeficienteFisico, mdiProdutorAgropecuario, mdiFrotistaLocadora, mdiDiplomaticoConsular,
  mdiAmazoniaLivreComercio, mdiSuframa, mdiVendaOrgaosPublicos, mdiOutros, mdiDeficienteCondutor,
  mdiDeficienteNaoCondutor, mdiOrgaoFomento, mdiOlimpiadaRio2016, mdiSolicitadoFisco
};
// Codes stop at 12, then jump to 16 and 90. Member order matches code order, so
// mdiOlimpiadaRio2016 is the thirteenth member with code 16. Icms defaults both motives to
// mdiOutros, code 9.
inline constexpr EnumCode<MotivoDesoneracaoICMS> kMotivoDesoneracaoICMS[] = {
    {mdiTaxi, "1"}, {mdiDeficienteFisico, "2"}, {mdiProdutorAgropecuario, "3"}, {mdiFrotistaLocadora, "4"},
    {mdiDiplomaticoConsular, "5"}, {mdiAmazoniaLivreComercio, "6"}, {mdiSuframa, "7"},
    {mdiVendaOrgaosPublicos, "8"}, {mdiOutros, "9"}, {mdiDeficienteCondutor, "10"},
    {mdiDeficienteNaoCondutor, "11"}, {mdiOrgaoFomento, "12"}, {mdiOlimpiadaRio2016, "16"},
    {mdiSolicitadoFisco, "90"}};

enum CSTIpi {
  ipi00, ipi49, ipi50, ipi99, ipi01, ipi02, ipi03, ipi04, ipi05, ipi51, ipi52, ipi53, ipi54, ipi55
};
// Members 01 to 05 come after 99, and 51 to 55 after them, so neither the ordinal nor the table
// order is sorted by code. Ipi defaults to ipi00.
inline constexpr EnumCode<CSTIpi> kCSTIpi[] = {
    {ipi00, "00"}, {ipi49, "49"}, {ipi50, "50"}, {ipi99, "99"}, {ipi01, "01"}, {ipi02, "02"}, {ipi03, "03"},
    {ipi04, "04"}, {ipi05, "05"}, {ipi51, "51"}, {ipi52, "52"}, {ipi53, "53"}, {ipi54, "54"}, {ipi55, "55"}};

enum CSTPis {
  pis01, pis02, pis03, pis04, pis05, pis06, pis07, pis08, pis09, pis49, pis50, pis51, pis52, pis53, pis54, pis55,
  pis56, pis60, pis61, pis62, pis63, pis64, pis65, pis66, pis67, pis70, pis71, pis72, pis73, pis74, pis75, pis98,
  pis99
};
// Thirty-three rows in ascending code order, with gaps at 10-48, 57-59, 68-69 and 76-97; Pis
// defaults to pis01.
inline constexpr EnumCode<CSTPis> kCSTPis[] = {
    {pis01, "01"}, {pis02, "02"}, {pis03, "03"}, {pis04, "04"}, {pis05, "05"}, {pis06, "06"}, {pis07, "07"},
    {pis08, "08"}, {pis09, "09"}, {pis49, "49"}, {pis50, "50"}, {pis51, "51"}, {pis52, "52"}, {pis53, "53"},
    {pis54, "54"}, {pis55, "55"}, {pis56, "56"}, {pis60, "60"}, {pis61, "61"}, {pis62, "62"}, {pis63, "63"},
    {pis64, "64"}, {pis65, "65"}, {pis66, "66"}, {pis67, "67"}, {pis70, "70"}, {pis71, "71"}, {pis72, "72"},
    {pis73, "73"}, {pis74, "74"}, {pis75, "75"}, {pis98, "98"}, {pis99, "99"}};

enum CSTCofins {
  cof01, cof02, cof03, cof04, cof05, cof06, cof07, cof08, cof09, cof49, cof50, cof51, cof52, cof53, cof54, cof55,
  cof56, cof60, cof61, cof62, cof63, cof64, cof65, cof66, cof67, cof70, cof71, cof72, cof73, cof74, cof75, cof98,
  cof99
};
// The same 33 codes as kCSTPis, in the same order.
inline constexpr EnumCode<CSTCofins> kCSTCofins[] = {
    {cof01, "01"}, {cof02, "02"}, {cof03, "03"}, {cof04, "04"}, {cof05, "05"}, {cof06, "06"}, {cof07, "07"},
    {cof08, "08"}, {cof09, "09"}, {cof49, "49"}, {cof50, "50"}, {cof51, "51"}, {cof52, "52"}, {cof53, "53"},
    {cof54, "54"}, {cof55, "55"}, {cof56, "56"}, {cof60, "60"}, {cof61, "61"}, {cof62, "62"}, {cof63, "63"},
    {cof64, "64"}, {cof65, "65"}, {cof66, "66"}, {cof67, "67"}, {cof70, "70"}, {cof71, "71"}, {cof72, "72"},
    {cof73, "73"}, {cof74, "74"}, {cof75, "75"}, {cof98, "98"}, {cof99, "99"}};

// Situation of the IBS/CBS of the tax reform.
enum CSTIBSCBS {
  cstIBSCBSVazio, cst000, cst010, cst011, cst200, cst210, cst220, cst221, cst222, cst400, cst410, cst510, cst550,
  cst620, cst800, cst810, cst811, cst820, cst830
};
// Three-digit codes with leading zeros. cstIBSCBSVazio, the IbsCbs default, has the empty code and
// makes GrupoEscrito return Nenhum. StrToCSTIBSCBS parses these texts but rejects the empty one.
inline constexpr EnumCode<CSTIBSCBS> kCSTIBSCBS[] = {
    {cstIBSCBSVazio, ""}, {cst000, "000"}, {cst010, "010"}, {cst011, "011"}, {cst200, "200"}, {cst210, "210"},
    {cst220, "220"},      {cst221, "221"}, {cst222, "222"}, {cst400, "400"}, {cst410, "410"}, {cst510, "510"},
    {cst550, "550"},      {cst620, "620"}, {cst800, "800"}, {cst810, "810"}, {cst811, "811"}, {cst820, "820"},
    {cst830, "830"}};

enum ModFrete {
  mfContaEmitente, mfContaDestinatario, mfContaTerceiros, mfProprioRemetente, mfProprioDestinatario, mfSemFrete
};
// mfSemFrete is the sixth member but has code 9; codes 5 to 8 have no member.
inline constexpr EnumCode<ModFrete> kModFrete[] = {
    {mfContaEmitente, "0"}, {mfContaDestinatario, "1"}, {mfContaTerceiros, "2"}, {mfProprioRemetente, "3"},
    {mfProprioDestinatario, "4"}, {mfSemFrete, "9"}};

enum IndPag { ipVista, ipPrazo, ipOutras, ipNenhum };
// ipNenhum sits last with the empty code and is the default in Ide and DetPag, so indPag is left
// out until it is set.
inline constexpr EnumCode<IndPag> kIndPag[] = {{ipVista, "0"}, {ipPrazo, "1"}, {ipOutras, "2"}, {ipNenhum, ""}};

enum FormaPagamento {
  fpDinheiro, fpCheque, fpCartaoCredito, fpCartaoDebito, fpCreditoLoja, fpValeAlimentacao, fpValeRefeicao,
  fpValePresente, fpValeCombustivel, fpDuplicataMercantil, fpBoletoBancario, fpDepositoBancario,
  fpPagamentoInstantaneo, fpTransfBancario, fpProgramaFidelidade, fpPagamentoInstantaneoEstatico,
  fpFalhaHardware, fpSemPagamento, fpOutro
};
// Two-digit codes with gaps: nothing between 05 and 10, 21 is skipped before fpFalhaHardware's 22,
// then come 90 and 99. DetPag defaults to fpDinheiro, code 01.
inline constexpr EnumCode<FormaPagamento> kFormaPagamento[] = {
    {fpDinheiro, "01"}, {fpCheque, "02"}, {fpCartaoCredito, "03"}, {fpCartaoDebito, "04"}, {fpCreditoLoja, "05"},
    {fpValeAlimentacao, "10"}, {fpValeRefeicao, "11"}, {fpValePresente, "12"}, {fpValeCombustivel, "13"},
    {fpDuplicataMercantil, "14"}, {fpBoletoBancario, "15"}, {fpDepositoBancario, "16"},
    {fpPagamentoInstantaneo, "17"}, {fpTransfBancario, "18"}, {fpProgramaFidelidade, "19"},
    {fpPagamentoInstantaneoEstatico, "20"}, {fpFalhaHardware, "22"}, {fpSemPagamento, "90"}, {fpOutro, "99"}};

enum TpIntegra { tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado };
// tiNaoInformado, the Card default, has the empty code.
inline constexpr EnumCode<TpIntegra> kTpIntegra[] = {
    {tiNaoInformado, ""}, {tiPagIntegrado, "1"}, {tiPagNaoIntegrado, "2"}};

enum BandeiraCartao {
  bcNenhum, bcVisa, bcMasterCard, bcAmericanExpress, bcSorocred, bcDinersClub, bcElo, bcHipercard, bcAura, bcCabal,
  bcAlelo, bcBanesCard, bcCalCard, bcCredz, bcDiscover, bcGoodCard, bcGreenCard, bcHiper, bcJcB, bcMais, bcMaxVan,
  bcPolicard, bcRedeCompras, bcSodexo, bcValeCard, bcVerocheque, bcVR, bcTicket, bcOutros
};
// bcNenhum, the Card default, has the empty code. The rest run 01 to 27 in member order, and
// bcOutros is 99.
inline constexpr EnumCode<BandeiraCartao> kBandeiraCartao[] = {
    {bcNenhum, ""},      {bcVisa, "01"},       {bcMasterCard, "02"}, {bcAmericanExpress, "03"}, {bcSorocred, "04"},
    {bcDinersClub, "05"}, {bcElo, "06"},       {bcHipercard, "07"},  {bcAura, "08"},            {bcCabal, "09"},
    {bcAlelo, "10"},     {bcBanesCard, "11"},  {bcCalCard, "12"},    {bcCredz, "13"},           {bcDiscover, "14"},
    {bcGoodCard, "15"},  {bcGreenCard, "16"},  {bcHiper, "17"},      {bcJcB, "18"},             {bcMais, "19"},
    {bcMaxVan, "20"},    {bcPolicard, "21"},   {bcRedeCompras, "22"}, {bcSodexo, "23"},         {bcValeCard, "24"},
    {bcVerocheque, "25"}, {bcVR, "26"},        {bcTicket, "27"},     {bcOutros, "99"}};

// --- conversions -------------------------------------------------------------------------------

template <typename E, std::size_t N> constexpr std::string_view codeOf(const EnumCode<E> (&table)[N], E value) {
  // Linear scan in table order. The member is matched, not the code, so cst10 and cstPart10 both
  // give "10".
  for (const auto& row : table)
    if (row.value == value) return row.code;
  // A member missing from the table comes back as the empty code, the same result as a member that
  // means "not informed".
  return {};
}

// The first member whose code is `code`; false when none.
template <typename E, std::size_t N> constexpr bool valueOf(const EnumCode<E> (&table)[N], std::string_view code, E& out) {
  // An empty `code` matches the row whose code is empty, such as iiSemOperacao. `out` keeps its
  // old value when nothing matches.
  for (const auto& row : table)
    if (row.code == code) { out = row.value; return true; }
  return false;
}

// Text-to-member conversions the composers use on ERP texts; an unknown text raises
// "Valor string inválido para <type>: <text>".
TpOperGov StrToTpOperGov(std::string_view text);
CSTIBSCBS StrToCSTIBSCBS(std::string_view text);

} // namespace pravex
