/*
 * Builds, once for each supported version, a map from every text record identifier to the lists of
 * field names that record may have. It does this by applying layers of layout text in order: 4.00
 * alone, then 3.10, 2.00 and 1.10, each stacked on all the newer ones. DaVersao hands out those
 * tables. IdentificadorAtual renames old identifiers before lookup, and Campos picks the form
 * whose field count matches a record. Names and identifiers are stored upper case, so every lookup
 * must be upper case as well.
 */
#include "engine/txt/LayoutTXT.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <sstream>

namespace pravex {

namespace {

// One line per record: the identifier and its fields, each followed by "|". An older version is the
// newer one with the lines it changes; "-ID|" drops a record the older version does not have.
// A record written in two forms has two lines, told apart by their number of fields: files written
// after the 2020 technical note carry indIntermed in B, the others do not.
constexpr const char* kLayout400 = R"(
B|cUF|cNF|NatOp|mod|serie|nNF|dhEmi|dhSaiEnt|tpNF|idDest|cMunFG|tpImp|tpEmis|CDV|tpAmb|finNFe|indFinal|indPres|procEmi|verProc|dhCont|xJust|
B|cUF|cNF|NatOp|mod|serie|nNF|dhEmi|dhSaiEnt|tpNF|idDest|cMunFG|tpImp|tpEmis|CDV|tpAmb|finNFe|indFinal|indPres|indIntermed|procEmi|verProc|dhCont|xJust|
BA02|refNFe|
BA03|cUF|AAMM|CNPJ|Mod|serie|nNF|
BA10|cUF|AAMM|IE|Mod|serie|nNF|refCTe|
BA13|CNPJ|
BA14|CPF|
B20I|refCTe|
BA20|mod|nECF|nCOO|
C|XNome|XFant|IE|IEST|IM|CNAE|CRT|
C02|CNPJ|
C02a|CPF|
C05|XLgr|Nro|xCpl|xBairro|CMun|XMun|UF|CEP|CPais|XPais|Fone|
D|CNPJ|XOrgao|Matr|XAgente|Fone|UF|NDAR|DEmi|VDAR|RepEmi|DPag|
E|XNome|indIEDest|IE|ISUF|IM|EMAIL|
E02|CNPJ|
E03|CPF|
E03a|idEstrangeiro|
E05|XLgr|Nro|XCpl|XBairro|CMun|XMun|UF|CEP|CPais|XPais|Fone|
F|XLgr|Nro|XCpl|XBairro|CMun|XMun|UF|CEP|CPais|XPais|Fone|Email|IE|
F02|CNPJ|
F02a|CPF|
F02b|XNome|
G|XLgr|Nro|XCpl|XBairro|CMun|XMun|UF|CEP|CPais|XPais|Fone|Email|IE|
G02|CNPJ|
G02a|CPF|
G02b|XNome|
GA02|CNPJ|
GA03|CPF|
H|NItem|InfAdProd|
I|CProd|CEAN|XProd|NCM|EXTIPI|CFOP|UCom|QCom|VUnCom|VProd|CEANTrib|UTrib|QTrib|VUnTrib|VFrete|VSeg|VDesc|VOutro|indTot|xPed|nItemPed|nFCI|indEscala|CNPJFab|cBenef|
I05a|NVE|
I05c|CEST|
I18|NDI|DDI|XLocDesemb|UFDesemb|DDesemb|tpViaTransp|vAFRMM|tpIntermedio|CNPJ|UFTerceiro|CExportador|
I25|NAdicao|NSeqAdic|CFabricante|VDescDI|nDraw|
I50|nDraw|
I52|nRE|chNFe|qExport|
I80|nLote|qLote|dFab|dVal|cAgreg|
JA|tpOp|chassi|cCor|xCor|pot|Cilin|pesoL|pesoB|NSerie|TpComb|NMotor|CMT|Dist|AnoMod|AnoFab|TpPint|TpVeic|EspVeic|VIN|CondVeic|CMod|cCorDENATRAN|lota|tpRest|
K|cProdANVISA|xMotivoIsencao|vPMC|
L|TpArma|NSerie|NCano|Descr|
LA|cProdANP|descANP|pGLP|pGNn|pGNi|vPart|CODIF|qTemp|UFCons|
LA07|QBCProd|VAliqProd|VCIDE|
LA11|nBico|nBomba|nTanque|vEncIni|vEncFin|
LB|nRECOPI|
M|VTotTrib|
N|
N02|Orig|CST|ModBC|VBC|PICMS|VICMS|pFCP|vFCP|
N03|Orig|CST|ModBC|VBC|PICMS|VICMS|vBCFCP|pFCP|vFCP|ModBCST|PMVAST|PRedBCST|VBCST|PICMSST|VICMSST|vBCFCPST|pFCPST|vFCPST|
N04|Orig|CST|ModBC|PRedBC|VBC|PICMS|VICMS|vBCFCP|pFCP|vFCP|VICMSDeson|MotDesICMS|
N05|Orig|CST|ModBCST|PMVAST|PRedBCST|VBCST|PICMSST|VICMSST|vBCFCPST|pFCPST|vFCPST|VICMSDeson|MotDesICMS|
N06|Orig|CST|vICMSDeson|MotDesICMS|
N07|Orig|CST|ModBC|PRedBC|VBC|PICMS|VICMSOp|PDif|VICMSDif|VICMS|vBCFCP|pFCP|vFCP|
N08|Orig|CST|VBCSTRet|pST|vICMSSubstituto|vICMSSTRet|vBCFCPSTRet|pFCPSTRet|vFCPSTRet|pRedBCEfet|vBCEfet|pICMSEfet|vICMSEfet|
N09|Orig|CST|ModBC|PRedBC|VBC|PICMS|VICMS|vBCFCP|pFCP|vFCP|ModBCST|PMVAST|PRedBCST|VBCST|PICMSST|VICMSST|vBCFCPST|pFCPST|vFCPST|VICMSDeson|MotDesICMS|
N10|Orig|CST|ModBC|VBC|PRedBC|PICMS|VICMS|vBCFCP|pFCP|vFCP|ModBCST|PMVAST|PRedBCST|VBCST|PICMSST|VICMSST|vBCFCPST|pFCPST|vFCPST|VICMSDeson|MotDesICMS|
N10a|Orig|CST|ModBC|VBC|PRedBC|PICMS|VICMS|ModBCST|PMVAST|PRedBCST|VBCST|PICMSST|VICMSST|pBCOp|UFST|
N10b|Orig|CST|vBCSTRet|pST|vICMSSubstituto|vICMSSTRet|vBCFCPSTRet|pFCPSTRet|vFCPSTRet|vBCSTDest|vICMSSTDest|pRedBCEfet|vBCEfet|pICMSEfet|vICMSEfet|
N10c|Orig|CSOSN|pCredSN|vCredICMSSN|
N10d|Orig|CSOSN|
N10e|Orig|CSOSN|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|vFCPST|pCredSN|vCredICMSSN|
N10f|Orig|CSOSN|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|vFCPST|
N10g|Orig|CSOSN|vBCSTRet|pST|vICMSSubstituto|vICMSSTRet|vBCFCPSTRet|pFCPSTRet|vFCPSTRet|pRedBCEfet|vBCEfet|pICMSEfet|vICMSEfet|
N10h|Orig|CSOSN|modBC|vBC|pRedBC|pICMS|vICMS|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|vFCPST|pCredSN|vCredICMSSN|
NA|vBCUFDest|vBCFCPUFDest|pFCPUFDest|pICMSUFDest|pICMSInter|pICMSInterPart|vFCPUFDest|vICMSUFDest|vICMSUFRemet|
O|CNPJProd|CSelo|QSelo|CEnq|
O07|CST|VIPI|
O10|VBC|PIPI|VIPI|
O11|QUnid|VUnid|VIPI|
O08|CST|
P|VBC|VDespAdu|VII|VIOF|
Q|
Q02|CST|VBC|PPIS|VPIS|
Q03|CST|QBCProd|VAliqProd|VPIS|
Q04|CST|
Q05|CST|VPIS|
Q07|VBC|PPIS|VPIS|
Q10|QBCProd|VAliqProd|
R|VPIS|
R02|VBC|PPIS|VPIS|
R04|QBCProd|VAliqProd|VPIS|
S|
S02|CST|VBC|PCOFINS|VCOFINS|
S03|CST|QBCProd|VAliqProd|VCOFINS|
S04|CST|
S05|CST|VCOFINS|
S07|VBC|PCOFINS|
S09|QBCProd|VAliqProd|
T|VCOFINS|
T02|VBC|PCOFINS|
T04|QBCProd|VAliqProd|
U|VBC|VAliq|VISSQN|CMunFG|CListServ|VDeducao|VOutro|VDescIncond|VDescCond|VISSRet|IndISS|CServico|CMun|CPais|NProcesso|IndIncentivo|
UA|PDevol|
UA3|vIPIDevol|
W|
W02|vBC|vICMS|vICMSDeson|vFCP|vBCST|vST|vFCPST|vFCPSTRet|vProd|vFrete|vSeg|vDesc|vII|vIPI|vIPIDevol|vPIS|vCOFINS|vOutro|vNF|vTotTrib|
W04c|vFCPUFDest|
W04e|vICMSUFDest|
W04g|vICMSUFRemet|
W17|VServ|VBC|VISS|VPIS|VCOFINS|dCompet|vDeducao|vOutro|vDescIncond|vDescCond|vISSRet|cRegTrib|
W23|VRetPIS|VRetCOFINS|VRetCSLL|VBCIRRF|VIRRF|VBCRetPrev|VRetPrev|
X|ModFrete|
X03|XNome|IE|XEnder|XMun|UF|
X04|CNPJ|
X05|CPF|
X11|VServ|VBCRet|PICMSRet|VICMSRet|CFOP|CMunFG|
X18|Placa|UF|RNTC|
X22|Placa|UF|RNTC|
X25a|Vagao|
X25b|Balsa|
X26|QVol|Esp|Marca|NVol|PesoL|PesoB|
X33|NLacre|
Y|
Y02|NFat|VOrig|VDesc|VLiq|
Y07|NDup|DVenc|VDup|
YA|
YA01|indPag|tPag|vPag|
YA04|CNPJ|tBand|cAut|
YA09|vTroco|
Z|InfAdFisco|InfCpl|
Z04|XCampo|XTexto|
Z07|XCampo|XTexto|
Z10|NProc|IndProc|
ZA|UFSaidaPais|XLocExporta|XLocDespacho|
ZB|XNEmp|XPed|XCont|
ZC|Safra|Ref|QTotMes|QTotAnt|QTotGer|VFor|VTotDed|VLiqFor|
ZC04|Dia|Qtde|
ZC10|XDed|VDed|
ZD01|CNPJ|xContato|email|fone|
ZD07|idCSRT|hashCSRT|
)";

// 3.10: indPag in B, no FCP, the payment record carries the payment, no 4.00-only records.
constexpr const char* kLayout310 = R"(
B|cUF|cNF|NatOp|indPag|mod|serie|nNF|dhEmi|dhSaiEnt|tpNF|idDest|cMunFG|tpImp|tpEmis|CDV|tpAmb|finNFe|indFinal|indPres|procEmi|verProc|dhCont|xJust|
F|XLgr|Nro|XCpl|XBairro|CMun|XMun|UF|
G|XLgr|Nro|XCpl|XBairro|CMun|XMun|UF|
-F02b|
-G02b|
I|CProd|CEAN|XProd|NCM|EXTIPI|CFOP|UCom|QCom|VUnCom|VProd|CEANTrib|UTrib|QTrib|VUnTrib|VFrete|VSeg|VDesc|VOutro|indTot|xPed|nItemPed|nFCI|
I18|NDI|DDI|XLocDesemb|UFDesemb|DDesemb|tpViaTransp|vAFRMM|tpIntermedio|CNPJ|UFTerceiro|CExportador|
I25|NAdicao|NSeqAdic|CFabricante|VDescDI|nDraw|
-I80|
K|NLote|QLote|DFab|DVal|VPMC|
LA|cProdANP|pMixGN|CODIF|qTemp|UFCons|
N02|Orig|CST|ModBC|VBC|PICMS|VICMS|
N03|Orig|CST|ModBC|VBC|PICMS|VICMS|ModBCST|PMVAST|PRedBCST|VBCST|PICMSST|VICMSST|
N04|Orig|CST|ModBC|PRedBC|VBC|PICMS|VICMS|VICMSDeson|MotDesICMS|
N05|Orig|CST|ModBCST|PMVAST|PRedBCST|VBCST|PICMSST|VICMSST|VICMSDeson|MotDesICMS|
N07|Orig|CST|ModBC|PRedBC|VBC|PICMS|VICMSOp|PDif|VICMSDif|VICMS|
N08|Orig|CST|VBCSTRet|VICMSSTRet|
N09|Orig|CST|ModBC|PRedBC|VBC|PICMS|VICMS|ModBCST|PMVAST|PRedBCST|VBCST|PICMSST|VICMSST|VICMSDeson|MotDesICMS|
N10|Orig|CST|ModBC|VBC|PRedBC|PICMS|VICMS|ModBCST|PMVAST|PRedBCST|VBCST|PICMSST|VICMSST|VICMSDeson|MotDesICMS|
N10b|Orig|CST|vBCSTRet|vICMSSTRet|vBCSTDest|vICMSSTDest|
N10e|Orig|CSOSN|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|pCredSN|vCredICMSSN|
N10f|Orig|CSOSN|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|
N10g|Orig|CSOSN|vBCSTRet|vICMSSTRet|
N10h|Orig|CSOSN|modBC|vBC|pRedBC|pICMS|vICMS|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|pCredSN|vCredICMSSN|
NA|vBCUFDest|pFCPUFDest|pICMSUFDest|pICMSInter|pICMSInterPart|vFCPUFDest|vICMSUFDest|vICMSUFRemet|
O|ClEnq|CNPJProd|CSelo|QSelo|CEnq|
W02|vBC|vICMS|vICMSDeson|vBCST|vST|vProd|vFrete|vSeg|vDesc|vII|vIPI|vPIS|vCOFINS|vOutro|vNF|vTotTrib|
-YA01|
-YA04|
-YA09|
YA|tPag|vPag|CNPJ|tBand|cAut|
-ZD01|
-ZD07|
)";

// 2.00: dates without time zone, no destination indicators, no 3.10 groups.
constexpr const char* kLayout200 = R"(
B|cUF|cNF|NatOp|indPag|mod|serie|nNF|dEmi|dSaiEnt|hSaiEnt|tpNF|cMunFG|tpImp|tpEmis|CDV|tpAmb|finNFe|procEmi|verProc|dhCont|xJust|
-BA20|
-B20I|
E|XNome|IE|ISUF|EMAIL|
-E03a|
-GA02|
-GA03|
I|CProd|CEAN|XProd|NCM|EXTIPI|CFOP|UCom|QCom|VUnCom|VProd|CEANTrib|UTrib|QTrib|VUnTrib|VFrete|VSeg|VDesc|VOutro|indTot|xPed|nItemPed|
-I05a|
-I05c|
-I50|
-I52|
I18|NDI|DDI|XLocDesemb|UFDesemb|DDesemb|CExportador|
I25|NAdicao|NSeqAdic|CFabricante|VDescDI|
LA|cProdANP|CODIF|qTemp|UFCons|
-LA11|
-LB|
N04|Orig|CST|ModBC|PRedBC|VBC|PICMS|VICMS|
N05|Orig|CST|ModBCST|PMVAST|PRedBCST|VBCST|PICMSST|VICMSST|
N06|Orig|CST|vICMS|MotDesICMS|
N07|Orig|CST|ModBC|PRedBC|VBC|PICMS|VICMS|
N09|Orig|CST|ModBC|PRedBC|VBC|PICMS|VICMS|ModBCST|PMVAST|PRedBCST|VBCST|PICMSST|VICMSST|
N10|Orig|CST|ModBC|VBC|PRedBC|PICMS|VICMS|ModBCST|PMVAST|PRedBCST|VBCST|PICMSST|VICMSST|
-NA|
-UA|
-UA3|
W02|vBC|vICMS|vBCST|vST|vProd|vFrete|vSeg|vDesc|vII|vIPI|vPIS|vCOFINS|vOutro|vNF|vTotTrib|
-W04c|
-W04e|
-W04g|
W17|VServ|VBC|VISS|VPIS|VCOFINS|
-YA|
)";

// 1.10: no tax regime, no Simples Nacional groups.
constexpr const char* kLayout110 = R"(
B|cUF|cNF|NatOp|indPag|mod|serie|nNF|dEmi|dSaiEnt|tpNF|cMunFG|tpImp|tpEmis|CDV|tpAmb|finNFe|procEmi|verProc|
-BA10|
-BA13|
-BA14|
C|XNome|XFant|IE|IEST|IM|CNAE|
-C02a|
E|XNome|IE|ISUF|
-E03|
I|CProd|CEAN|XProd|NCM|EXTIPI|Genero|CFOP|UCom|QCom|VUnCom|VProd|CEANTrib|UTrib|QTrib|VUnTrib|VFrete|VSeg|VDesc|
-N10a|
-N10b|
-N10c|
-N10d|
-N10e|
-N10f|
-N10g|
-N10h|
N06|Orig|CST|
N08|Orig|CST|VBCST|VICMSST|
W02|vBC|vICMS|vBCST|vST|vProd|vFrete|vSeg|vDesc|vII|vIPI|vPIS|vCOFINS|vOutro|vNF|
-ZC|
-ZC04|
-ZC10|
)";

// Converts byte by byte with std::toupper, casting to unsigned char so that bytes above 127 are
// not passed as negative values.
std::string maiusculas(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

} // namespace

// Applies each layer's lines in order: a line starting with "-" erases that record together with
// the forms it inherited, and every other line appends a form of upper-case field names.
LayoutTXT::LayoutTXT(const std::vector<const char*>& camadas) {
  for (const char* camada : camadas) {
    // a record's first line in a layer replaces the forms of the layers before; the next ones add forms
    std::set<std::string, std::less<>> nestaCamada;
    std::istringstream linhas(camada);
    for (std::string linha; std::getline(linhas, linha);) {
      // Each raw string starts with a newline, so its first line is empty and is skipped here.
      if (linha.empty()) continue;
      std::vector<std::string> partes;
      std::istringstream campos(linha);
      // Splitting on "|" gives no empty value after the trailing "|", so "N|" yields just "N" and
      // that record gets a form with no fields.
      for (std::string campo; std::getline(campos, campo, '|');) partes.push_back(maiusculas(campo));
      if (partes.front().front() == '-') {
        // The record is gone for every layer stacked later too, unless one of them lists it again
        // with a plain line.
        campos_.erase(partes.front().substr(1));
        continue;
      }
      // The identifier is taken out of partes so that what is stored is only the field names, in
      // file order.
      const std::string id = partes.front();
      partes.erase(partes.begin());
      // operator[] creates the entry when the record is new; since a push_back always follows,
      // every record in the map holds at least one form.
      auto& formas = campos_[id];
      // Example for "3.10": layer 4.00 leaves B with two forms, of 22 and 23 fields; the first B
      // line of layer 3.10 clears both, and its single form, with indPag, is all that remains. A
      // second line of the same record within one layer is added as another form.
      if (nestaCamada.insert(id).second) formas.clear();
      formas.push_back(std::move(partes));
    }
  }
}

const LayoutTXT* LayoutTXT::DaVersao(std::string_view versao) {
  // Built on the first call and kept for the program's life, so the pointers handed out stay
  // valid; the 2.00 table, for instance, is 4.00 with the 3.10 changes and then the 2.00 changes
  // applied.
  static const std::array<std::pair<std::string_view, LayoutTXT>, 4> tabelas = {{
      {"4.00", LayoutTXT({kLayout400})},
      {"3.10", LayoutTXT({kLayout400, kLayout310})},
      {"2.00", LayoutTXT({kLayout400, kLayout310, kLayout200})},
      {"1.10", LayoutTXT({kLayout400, kLayout310, kLayout200, kLayout110})},
  }};
  // Matches the version text exactly, so "4.0" or "4.00 " find nothing.
  for (const auto& [nome, tabela] : tabelas)
    if (nome == versao) return &tabela;
  // Any version outside the four gives null, which NFeRTXT treats as an unsupported file.
  return nullptr;
}

// The transparent comparator lets a string_view be looked up without building a std::string; the
// identifier must already be upper case.
bool LayoutTXT::Conhece(std::string_view registro) const { return campos_.find(registro) != campos_.end(); }

const std::vector<std::string>* LayoutTXT::Campos(std::string_view registro, std::size_t quantidade) const {
  const auto it = campos_.find(registro);
  if (it == campos_.end()) return nullptr;
  // Example in 4.00: a B record with 23 fields gets the form that holds indIntermed and one with
  // 22 gets the other; a count that matches no form falls back to the first form.
  for (const std::vector<std::string>& forma : it->second)
    if (forma.size() == quantidade) return &forma;
  // front() is always valid here, because every entry holds at least one form.
  return &it->second.front();
}

std::string LayoutTXT::IdentificadorAtual(std::string_view registro) {
  // Old identifiers and their names in today's layout; the comparison below runs after
  // upper-casing, so "b13" also maps to "BA02".
  static constexpr std::pair<std::string_view, std::string_view> kAntigos[] = {
      {"B13", "BA02"}, {"B14", "BA03"}, {"B20A", "BA10"}, {"B20D", "BA13"}, {"B20E", "BA14"}, {"B20J", "BA20"},
      {"J", "JA"},     {"L01", "LA"},   {"L105", "LA07"}, {"LA1", "LA11"},  {"UA03", "UA3"}};
  const std::string id = maiusculas(registro);
  for (const auto& [antigo, atual] : kAntigos)
    if (id == antigo) return std::string(atual);
  // An identifier with no entry comes back upper-cased and otherwise unchanged, so "c02a" gives
  // "C02A".
  return id;
}

} // namespace pravex
