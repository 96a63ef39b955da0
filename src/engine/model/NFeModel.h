/*
 * Holds one document as nested plain structs with default member initialisers and no methods, and
 * the types enforce no invariants. NFe owns every group by value. Other code reads fields
 * directly: GerarChaveContingencia takes the recipient's address and CNPJ/CPF, the emission form,
 * tpNF, dEmi and the ICMS totals, and GrupoEscrito decides from the IbsCbs values which group is
 * written. Enum fields whose table has an empty-code member start at that member, so an untouched
 * field is left out of the output.
 */
#pragma once
// The NF-e/NFC-e document in memory: one plain struct per group of the layout 4.00 (with the
// IBS/CBS groups of the tax reform), members named after the layout's tags, repeated groups in
// vectors. Money and quantities are Decimal (4 places); percentages, rates, unit prices and the
// 10-decimal sugar-cane quantities are double. An empty text, a zero or a null date means "not set".
#include "engine/core/DateTime.h"
#include "engine/core/Decimal.h"
#include "engine/model/NFeEnums.h"

#include <string>
#include <vector>

namespace pravex {

struct InfNFe {
  std::string Id;        // "NFe" + access key
  double versao = 4.00;  // layout version
};

// --- identification -----------------------------------------------------------------------------

struct RefNF {
  int cUF = 0;
  std::string AAMM;
  std::string CNPJ;
  int modelo = 0;  // 1 or 2
  int serie = 0;
  int nNF = 0;
};

struct RefNFP {
  int cUF = 0;
  std::string AAMM;
  std::string CNPJCPF;
  std::string IE;
  std::string modelo;  // "01" or "04"
  int serie = 0;
  int nNF = 0;
};

struct RefECF {
  std::string modelo;  // "2B", "2C", "2D"
  std::string nECF;
  std::string nCOO;
};

// One referenced document: exactly one of the alternatives is filled.
struct NFRef {
  std::string refNFe;
  std::string refNFeSig;
  std::string refCTe;
  RefNF refNF;
  RefNFP refNFP;
  RefECF refECF;
};

struct GCompraGov {
  // tcgNenhum and togNenhum have empty codes, so an untouched GCompraGov sets neither tag.
  TpEnteGov tpEnteGov = tcgNenhum;
  double pRedutor = 0;
  TpOperGov tpOperGov = togNenhum;
};

struct Ide {
  int cUF = 0;
  // 0 means no code yet. GerarChaveAcesso draws a code when given 0 and writes a negative value as
  // 0.
  int cNF = 0;
  std::string natOp;
  IndPag indPag = ipNenhum;  // layouts before 4.00
  // 55 by default, and AplicarPadroesNovaNFe overwrites it with the configured model. Key
  // validation can choose a CPF issuer only for 55 and 65.
  int mod = 55;
  int serie = 0;
  int nNF = 0;
  // The access key takes the month and the last two digits of the year; the contingency block
  // takes the day.
  DateTime dEmi;     // written as dhEmi with the UTC offset
  DateTime dSaiEnt;  // written as dhSaiEnt (model 55)
  DateTime hSaiEnt;  // time of exit, layouts before 3.00
  DateTime dPrevEntrega;
  // Selects the municipality in the contingency block: tnSaida uses the recipient's cMun,
  // tnEntrada the issuer's.
  TpNF tpNF = tnSaida;
  IdDest idDest = doInterna;
  int cMunFG = 0;
  int cMunFGIBS = 0;
  // Defaults to tiRetrato, code 1.
  TpImp tpImp = tiRetrato;
  // The contingency block reads this as its table code and keeps only 2, 5, 6 and 7 as themselves.
  TpEmis tpEmis = teNormal;
  int cDV = 0;
  // Homologation until AplicarPadroesNovaNFe sets the configured environment.
  TpAmb tpAmb = taHomologacao;
  FinNFe finNFe = fnNormal;
  std::string tpNFDebito;
  std::string tpNFCredito;
  ConsumidorFinal indFinal = cfNao;
  PresencaComprador indPres = pcNao;
  // The default iiSemOperacao has the empty code, so the tag is absent unless it is set.
  IndIntermed indIntermed = iiSemOperacao;
  ProcEmi procEmi = peAplicativoContribuinte;
  // AplicarPadroesNovaNFe sets it to "NFeEngine".
  std::string verProc;
  DateTime dhCont;
  std::string xJust;
  std::vector<NFRef> NFref;
  GCompraGov gCompraGov;
  std::vector<std::string> gPagAntecipado;  // refNFe list
};

// --- parties --------------------------------------------------------------------------------------

// A party abroad: a country code other than Brazil's (0 is a country not given, read as Brazil).
inline bool PaisEstrangeiro(int cPais) { return cPais != 0 && cPais != 1058; }

struct Endereco {
  std::string xLgr;
  // AplicarPadroesNovaNFe puts "SEM NUMERO" in the issuer's address only, not the recipient's.
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  // The contingency block keeps its first two digits after left-padding to seven, so 123456 gives
  // 01.
  int cMun = 0;
  std::string xMun;
  // For a recipient abroad the contingency block writes "EX" in place of this state.
  std::string UF;
  // Held as an int, so leading zeros are not kept in memory.
  int CEP = 0;
  // AplicarPadroesNovaNFe sets 1058 on the issuer and recipient addresses. Any other non-zero
  // value makes the contingency block treat the recipient as abroad.
  int cPais = 0;
  std::string xPais;
  std::string fone;
};

struct Emit {
  std::string CNPJCPF;
  std::string xNome;
  std::string xFant;
  Endereco enderEmit;
  std::string IE;
  std::string IEST;
  std::string IM;
  std::string CNAE;
  RegimeTributario CRT = crtRegimeNormal;
};

struct Avulsa {
  std::string CNPJ;
  std::string xOrgao;
  std::string matr;
  std::string xAgente;
  std::string fone;
  std::string UF;
  std::string nDAR;
  DateTime dEmi;
  Decimal vDAR;
  std::string repEmi;
  DateTime dPag;
};

struct Dest {
  // The contingency block keeps only its digits, left-padded to 14, and writes 14 zeros instead
  // when the recipient is abroad.
  std::string CNPJCPF;
  std::string idEstrangeiro;
  std::string xNome;
  Endereco enderDest;
  IndIEDest indIEDest = inContribuinte;
  std::string IE;
  std::string ISUF;
  std::string IM;
  std::string email;
};

// Pick-up (retirada) and delivery (entrega) places.
struct Local {
  std::string CNPJCPF;
  std::string xNome;
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;
  std::string xMun;
  std::string UF;
  int CEP = 0;
  int cPais = 0;
  std::string xPais;
  std::string fone;
  std::string email;
  std::string IE;
};

struct AutXML {
  std::string CNPJCPF;
};

// --- item: product ------------------------------------------------------------------------------

struct GCred {
  std::string cCredPresumido;
  double pCredPresumido = 0;
  Decimal vCredPresumido;
};

struct Adi {
  int nAdicao = 0;
  int nSeqAdic = 0;
  std::string cFabricante;
  Decimal vDescDI;
  std::string nDraw;
};

struct Di {
  std::string nDI;
  DateTime dDI;
  std::string xLocDesemb;
  std::string UFDesemb;
  DateTime dDesemb;
  int tpViaTransp = 0;
  Decimal vAFRMM;
  int tpIntermedio = 0;
  std::string CNPJCPF;
  std::string UFTerceiro;
  std::string cExportador;
  std::vector<Adi> adi;
};

struct ExportInd {
  std::string nRE;
  std::string chNFe;
  Decimal qExport;
};

struct DetExport {
  std::string nDraw;
  ExportInd exportInd;
};

struct Rastro {
  std::string nLote;
  Decimal qLote;
  DateTime dFab;
  DateTime dVal;
  std::string cAgreg;
};

struct VeicProd {
  std::string tpOp;
  std::string chassi;
  std::string cCor;
  std::string xCor;
  std::string pot;
  std::string cilin;
  std::string pesoL;
  std::string pesoB;
  std::string nSerie;
  std::string tpComb;
  std::string nMotor;
  std::string CMT;
  std::string dist;
  int anoMod = 0;
  int anoFab = 0;
  std::string tpPint;
  int tpVeic = 0;
  int espVeic = 0;
  std::string VIN;
  std::string condVeic;
  std::string cMod;
  std::string cCorDENATRAN;
  int lota = 0;
  std::string tpRest;
};

struct Med {
  std::string cProdANVISA;
  std::string xMotivoIsencao;
  Decimal vPMC;
};

struct Arma {
  std::string tpArma;
  std::string nSerie;
  std::string nCano;
  std::string descr;
};

struct Cide {
  Decimal qBCProd;
  Decimal vAliqProd;
  Decimal vCIDE;
};

struct Encerrante {
  int nBico = 0;
  int nBomba = 0;
  int nTanque = 0;
  Decimal vEncIni;
  Decimal vEncFin;
};

struct OrigComb {
  std::string indImport;
  int cUFOrig = 0;
  double pOrig = 0;
};

struct Comb {
  int cProdANP = 0;
  std::string descANP;
  double pGLP = 0;
  double pGNn = 0;
  double pGNi = 0;
  Decimal vPart;
  std::string CODIF;
  Decimal qTemp;
  std::string UFCons;
  Cide CIDE;
  Encerrante encerrante;
  double pBio = 0;
  std::vector<OrigComb> origComb;
};

struct Prod {
  std::string cProd;
  std::string cEAN;
  std::string cBarra;
  std::string xProd;
  std::string NCM;
  std::vector<std::string> NVE;
  std::string CEST;
  // Defaults to ieNenhum, whose empty code leaves the tag out.
  IndEscala indEscala = ieNenhum;
  std::string CNPJFab;
  std::string cBenef;
  std::vector<GCred> gCred;
  std::string EXTIPI;
  std::string CFOP;
  std::string uCom;
  Decimal qCom;
  // A double, unlike qCom and vProd, so its precision is not limited to Decimal's 4 places.
  double vUnCom = 0;
  Decimal vProd;
  std::string cEANTrib;
  std::string cBarraTrib;
  std::string uTrib;
  Decimal qTrib;
  double vUnTrib = 0;
  Decimal vFrete;
  Decimal vSeg;
  Decimal vDesc;
  Decimal vOutro;
  IndTot indTot = itSomaTotalNFe;
  std::vector<Di> DI;
  std::vector<DetExport> detExport;
  std::string xPed;
  std::string nItemPed;
  std::string nFCI;
  std::vector<Rastro> rastro;
  VeicProd veicProd;
  std::vector<Med> med;
  std::vector<Arma> arma;
  Comb comb;
  std::string nRECOPI;
};

// --- item: taxes --------------------------------------------------------------------------------

// One field set for every ICMS situation: the writer emits the fields of the group that the
// situation selects (CST for the normal regime, CSOSN for the Simples Nacional issuer).
struct Icms {
  OrigemMercadoria orig = oeNacional;
  // Defaults to cstVazio. cstPart10, cstPart90, cstRep41 and cstRep60 write the same codes as
  // cst10, cst90, cst41 and cst60, so only the member, not the code, tells those groups apart.
  CSTIcms CST = cstVazio;
  CSOSNIcms CSOSN = csosnVazio;
  DeterminacaoBaseIcms modBC = dbiMargemValorAgregado;
  double pRedBC = 0;
  std::string cBenefRBC;
  Decimal vBC;
  double pICMS = 0;
  Decimal vICMS;
  Decimal vICMSOp;
  double pDif = 0;
  Decimal vICMSDif;
  Decimal vBCFCP;
  double pFCP = 0;
  Decimal vFCP;
  double pFCPDif = 0;
  Decimal vFCPDif;
  Decimal vFCPEfet;
  DeterminacaoBaseIcmsST modBCST = dbisPrecoTabelado;
  double pMVAST = 0;
  double pRedBCST = 0;
  Decimal vBCST;
  double pICMSST = 0;
  Decimal vICMSST;
  Decimal vBCFCPST;
  double pFCPST = 0;
  Decimal vFCPST;
  Decimal vICMSDeson;
  // Defaults to mdiOutros, code 9, because this table has no empty-code member.
  MotivoDesoneracaoICMS motDesICMS = mdiOutros;
  std::string indDeduzDeson;
  Decimal vICMSSTDeson;
  MotivoDesoneracaoICMS motDesICMSST = mdiOutros;
  // single-phase fuel ICMS (CST 02, 15, 53, 61)
  Decimal qBCMono;
  // The ad rem rates are doubles, while the quantities they apply to are Decimal.
  double adRemICMS = 0;
  Decimal vICMSMono;
  Decimal vICMSMonoOp;
  Decimal vICMSMonoDif;
  Decimal qBCMonoDif;
  double adRemICMSDif = 0;
  Decimal qBCMonoReten;
  double adRemICMSReten = 0;
  Decimal vICMSMonoReten;
  double pRedAdRem = 0;
  std::string motRedAdRem;
  Decimal qBCMonoRet;
  double adRemICMSRet = 0;
  Decimal vICMSMonoRet;
  // retained ST (CST 60, CSOSN 500, ST repass)
  Decimal vBCSTRet;
  double pST = 0;
  Decimal vICMSSubstituto;
  Decimal vICMSSTRet;
  Decimal vBCFCPSTRet;
  double pFCPSTRet = 0;
  Decimal vFCPSTRet;
  Decimal vBCSTDest;
  Decimal vICMSSTDest;
  double pRedBCEfet = 0;
  Decimal vBCEfet;
  double pICMSEfet = 0;
  Decimal vICMSEfet;
  // partition between states
  double pBCOp = 0;
  std::string UFST;
  // Simples Nacional credit
  double pCredSN = 0;
  Decimal vCredICMSSN;
};

struct IcmsUFDest {
  Decimal vBCUFDest;
  Decimal vBCFCPUFDest;
  double pFCPUFDest = 0;
  double pICMSUFDest = 0;
  double pICMSInter = 0;
  double pICMSInterPart = 0;
  Decimal vFCPUFDest;
  Decimal vICMSUFDest;
  Decimal vICMSUFRemet;
};

struct Ipi {
  std::string clEnq;  // legacy class of framing, not written in layout 4.00
  std::string CNPJProd;
  std::string cSelo;
  int qSelo = 0;
  std::string cEnq;
  CSTIpi CST = ipi00;
  Decimal vBC;
  double pIPI = 0;
  Decimal qUnid;
  Decimal vUnid;
  Decimal vIPI;
};

struct Ii {
  Decimal vBC;
  Decimal vDespAdu;
  Decimal vII;
  Decimal vIOF;
};

struct Pis {
  CSTPis CST = pis01;
  Decimal vBC;
  double pPIS = 0;
  Decimal qBCProd;
  Decimal vAliqProd;
  Decimal vPIS;
};

struct PisST {
  Decimal vBC;
  double pPIS = 0;
  Decimal qBCProd;
  Decimal vAliqProd;
  Decimal vPIS;
  std::string indSomaPISST;
};

struct Cofins {
  CSTCofins CST = cof01;
  Decimal vBC;
  double pCOFINS = 0;
  Decimal qBCProd;
  Decimal vAliqProd;
  Decimal vCOFINS;
};

struct CofinsST {
  Decimal vBC;
  double pCOFINS = 0;
  Decimal qBCProd;
  Decimal vAliqProd;
  Decimal vCOFINS;
  std::string indSomaCOFINSST;
};

struct Issqn {
  Decimal vBC;
  double vAliq = 0;
  Decimal vISSQN;
  int cMunFG = 0;
  std::string cListServ;
  Decimal vDeducao;
  Decimal vOutro;
  Decimal vDescIncond;
  Decimal vDescCond;
  Decimal vISSRet;
  int indISS = 0;
  std::string cServico;
  int cMun = 0;
  int cPais = 0;
  std::string nProcesso;
  int indIncentivo = 0;
};

// IBS/CBS building blocks
struct GDif {
  // GDif counts as informed when pDif or vDif is above zero.
  double pDif = 0;
  Decimal vDif;
};
struct GDevTrib {
  // A value above zero makes GDevTrib informed.
  Decimal vDevTrib;
};
struct GRed {
  // Either rate above zero makes GRed informed.
  double pRedAliq = 0;
  double pAliqEfet = 0;
};

struct GIBSUF {
  double pIBSUF = 0;
  GDif gDif;
  GDevTrib gDevTrib;
  GRed gRed;
  Decimal vIBSUF;
};
struct GIBSMun {
  double pIBSMun = 0;
  GDif gDif;
  GDevTrib gDevTrib;
  GRed gRed;
  Decimal vIBSMun;
};
struct GCBS {
  double pCBS = 0;
  GDif gDif;
  GDevTrib gDevTrib;
  GRed gRed;
  Decimal vCBS;
};

struct GTribRegular {
  CSTIBSCBS CSTReg = cstIBSCBSVazio;
  std::string cClassTribReg;
  double pAliqEfetRegIBSUF = 0;
  Decimal vTribRegIBSUF;
  double pAliqEfetRegIBSMun = 0;
  Decimal vTribRegIBSMun;
  double pAliqEfetRegCBS = 0;
  Decimal vTribRegCBS;
};

struct GTribCompraGov {
  // Any of its six rates or values above zero makes this group informed.
  double pAliqIBSUF = 0;
  Decimal vTribIBSUF;
  double pAliqIBSMun = 0;
  Decimal vTribIBSMun;
  double pAliqCBS = 0;
  Decimal vTribCBS;
};

struct GIBSCBS {
  Decimal vBC;
  GIBSUF gIBSUF;
  GIBSMun gIBSMun;
  Decimal vIBS;
  GCBS gCBS;
  GTribRegular gTribRegular;
  GTribCompraGov gTribCompraGov;
};

struct GMonoPadrao {
  // This quantity, or qBCMonoReten or qBCMonoRet, above zero makes GrupoEscrito pick gIBSCBSMono.
  Decimal qBCMono;
  double adRemIBS = 0;
  double adRemCBS = 0;
  Decimal vIBSMono;
  Decimal vCBSMono;
};
struct GMonoReten {
  Decimal qBCMonoReten;
  double adRemIBSReten = 0;
  Decimal vIBSMonoReten;
  double adRemCBSReten = 0;
  Decimal vCBSMonoReten;
};
struct GMonoRet {
  Decimal qBCMonoRet;
  double adRemIBSRet = 0;
  Decimal vIBSMonoRet;
  double adRemCBSRet = 0;
  Decimal vCBSMonoRet;
};
// GrupoEscrito does not check these values, so they alone do not select gIBSCBSMono.
struct GMonoDif {
  double pDifIBS = 0;
  Decimal vIBSMonoDif;
  double pDifCBS = 0;
  Decimal vCBSMonoDif;
};
struct GIBSCBSMono {
  GMonoPadrao gMonoPadrao;
  GMonoReten gMonoReten;
  GMonoRet gMonoRet;
  GMonoDif gMonoDif;
  // Either total above zero selects gIBSCBSMono.
  Decimal vTotIBSMonoItem;
  Decimal vTotCBSMonoItem;
};

struct GTransfCred {
  // vIBS or vCBS above zero selects gTransfCred when no monophase value is set.
  Decimal vIBS;
  Decimal vCBS;
};
// A non-empty competApur selects gAjusteCompet when the groups checked before it hold nothing.
struct GAjusteCompet {
  std::string competApur;  // YYYY-MM
  Decimal vIBS;
  Decimal vCBS;
};
struct GEstornoCred {
  Decimal vIBSEstCred;
  Decimal vCBSEstCred;
};
struct GCredPres {
  double pCredPres = 0;
  Decimal vCredPres;
  Decimal vCredPresCondSus;
};
struct GCredPresOper {
  Decimal vBCCredPres;
  // While this is set, gCredPresIBSZFM is left out whatever it holds.
  std::string cCredPres;
  GCredPres gIBSCredPres;
  GCredPres gCBSCredPres;
};
struct GCredPresIBSZFM {
  std::string competApur;
  // gCredPresIBSZFM is written only when this is non-empty and cCredPres is empty.
  std::string tpCredPresIBSZFM;
  Decimal vCredPresIBSZFM;
};

// IBS/CBS of the item: one of gIBSCBS, gIBSCBSMono, gTransfCred, gAjusteCompet is written, the
// first one that holds a value.
struct IbsCbs {
  // cstIBSCBSVazio means no IBS/CBS group at all: GrupoEscrito returns Nenhum before looking at
  // any value.
  CSTIBSCBS CST = cstIBSCBSVazio;
  std::string cClassTrib;
  std::string indDoacao;
  GIBSCBS gIBSCBS;
  GIBSCBSMono gIBSCBSMono;
  GTransfCred gTransfCred;
  GAjusteCompet gAjusteCompet;
  GEstornoCred gEstornoCred;
  GCredPresOper gCredPresOper;
  GCredPresIBSZFM gCredPresIBSZFM;
};

struct Is {
  std::string CSTIS;
  std::string cClassTribIS;
  Decimal vBCIS;
  double pIS = 0;
  double pISEspec = 0;
  std::string uTrib;
  Decimal qTrib;
  Decimal vIS;
};

struct Imposto {
  Decimal vTotTrib;
  Icms ICMS;
  Ipi IPI;
  Ii II;
  Issqn ISSQN;
  Pis PIS;
  PisST PISST;
  Cofins COFINS;
  CofinsST COFINSST;
  IcmsUFDest ICMSUFDest;
  Is IS;
  // GrupoEscrito chooses which single one of its groups is written.
  IbsCbs IBSCBS;
};

struct ImpostoDevol {
  double pDevol = 0;
  Decimal vIPIDevol;
};

struct ObsItemCampo {
  std::string xCampo;
  std::string xTexto;
};
struct ObsItem {
  ObsItemCampo obsCont;
  ObsItemCampo obsFisco;
};

struct DFeRef {
  std::string chaveAcesso;
  int nItem = 0;
};

struct Det {
  int nItem = 0;
  Prod prod;
  Imposto imposto;
  ImpostoDevol impostoDevol;
  std::string infAdProd;
  ObsItem obsItem;
  Decimal vItem;
  DFeRef DFeReferenciado;
};

// --- totals ---------------------------------------------------------------------------------------

struct IcmsTot {
  // vICMS and vST set the contingency block's ICMS and ST flags: 1 when above zero, 2 otherwise.
  Decimal vBC, vICMS, vICMSDeson, vFCPUFDest, vICMSUFDest, vICMSUFRemet, vFCP, vBCST, vST, vFCPST, vFCPSTRet;
  Decimal qBCMono, vICMSMono, qBCMonoReten, vICMSMonoReten, qBCMonoRet, vICMSMonoRet;
  // vNF enters the contingency block rounded to 2 places and written as 14 digits of cents.
  Decimal vProd, vFrete, vSeg, vDesc, vII, vIPI, vIPIDevol, vPIS, vCOFINS, vOutro, vNF, vTotTrib;
};

struct IssqnTot {
  Decimal vServ, vBC, vISS, vPIS, vCOFINS;
  DateTime dCompet;
  Decimal vDeducao, vOutro, vDescIncond, vDescCond, vISSRet;
  int cRegTrib = 0;
};

struct RetTrib {
  Decimal vRetPIS, vRetCOFINS, vRetCSLL, vBCIRRF, vIRRF, vBCRetPrev, vRetPrev;
};

struct GIBSUFTot {
  Decimal vDif, vDevTrib, vIBSUF;
};
struct GIBSMunTot {
  Decimal vDif, vDevTrib, vIBSMun;
};
struct GIBSTot {
  GIBSUFTot gIBSUF;
  GIBSMunTot gIBSMun;
  Decimal vIBS, vCredPres, vCredPresCondSus;
};
struct GCBSTot {
  Decimal vDif, vDevTrib, vCBS, vCredPres, vCredPresCondSus;
};
struct GMonoTot {
  Decimal vIBSMono, vCBSMono, vIBSMonoReten, vCBSMonoReten, vIBSMonoRet, vCBSMonoRet;
};
struct IbsCbsTot {
  Decimal vBCIBSCBS;
  GIBSTot gIBS;
  GCBSTot gCBS;
  GMonoTot gMono;
  GEstornoCred gEstornoCred;
};

struct Total {
  IcmsTot ICMSTot;
  IssqnTot ISSQNtot;
  RetTrib retTrib;
  Decimal ISTot;  // vIS of the selective tax
  IbsCbsTot IBSCBSTot;
  Decimal vNFTot;
};

// --- transport, billing, payment --------------------------------------------------------------------

struct Transporta {
  std::string CNPJCPF;
  std::string xNome;
  std::string IE;
  std::string xEnder;
  std::string xMun;
  std::string UF;
};

struct RetTransp {
  Decimal vServ;
  Decimal vBCRet;
  double pICMSRet = 0;
  Decimal vICMSRet;
  std::string CFOP;
  int cMunFG = 0;
};

struct Veiculo {
  std::string placa;
  std::string UF;
  std::string RNTC;
};

struct Lacre {
  std::string nLacre;
};

struct Vol {
  int qVol = 0;
  std::string esp;
  std::string marca;
  std::string nVol;
  Decimal pesoL;
  Decimal pesoB;
  std::vector<Lacre> lacres;
};

struct Transp {
  ModFrete modFrete = mfContaEmitente;
  Transporta transporta;
  RetTransp retTransp;
  Veiculo veicTransp;
  std::vector<Veiculo> reboque;
  std::string vagao;
  std::string balsa;
  std::vector<Vol> vol;
};

struct Fat {
  std::string nFat;
  Decimal vOrig;
  Decimal vDesc;
  Decimal vLiq;
};

struct Dup {
  std::string nDup;
  DateTime dVenc;
  Decimal vDup;
};

struct Cobr {
  Fat fat;
  std::vector<Dup> dup;
};

struct Card {
  // Its empty-code default leaves the tag out until it is set.
  TpIntegra tpIntegra = tiNaoInformado;
  std::string CNPJ;
  // bcNenhum has the empty code, so no brand is written until one is chosen.
  BandeiraCartao tBand = bcNenhum;
  std::string cAut;
  std::string CNPJReceb;
  std::string idTermPag;
};

struct DetPag {
  // Defaults to ipNenhum, the empty code.
  IndPag indPag = ipNenhum;
  // Defaults to fpDinheiro (01), not to an empty member.
  FormaPagamento tPag = fpDinheiro;
  std::string xPag;
  Decimal vPag;
  DateTime dPag;
  std::string CNPJPag;
  std::string UFPag;
  Card card;
};

struct Pag {
  std::vector<DetPag> detPag;
  Decimal vTroco;
};

struct InfIntermed {
  std::string CNPJ;
  std::string idCadIntTran;
};

// --- additional information and other groups ------------------------------------------------------

struct ObsCampo {
  std::string xCampo;
  std::string xTexto;
};

struct ProcRef {
  std::string nProc;
  std::string indProc;
  std::string tpAto;
};

struct InfAdic {
  std::string infAdFisco;
  std::string infCpl;
  std::vector<ObsCampo> obsCont;
  std::vector<ObsCampo> obsFisco;
  std::vector<ProcRef> procRef;
};

struct Exporta {
  std::string UFSaidaPais;
  std::string xLocExporta;
  std::string xLocDespacho;
};

struct Compra {
  std::string xNEmp;
  std::string xPed;
  std::string xCont;
};

struct ForDia {
  int dia = 0;
  double qtde = 0;
};
struct Deduc {
  std::string xDed;
  Decimal vDed;
};
struct Cana {
  std::string safra;
  std::string ref;
  std::vector<ForDia> forDia;
  double qTotMes = 0;
  double qTotAnt = 0;
  double qTotGer = 0;
  std::vector<Deduc> deduc;
  Decimal vFor;
  Decimal vTotDed;
  Decimal vLiqFor;
};

struct InfRespTec {
  std::string CNPJ;
  std::string xContato;
  std::string email;
  std::string fone;
};

struct Defensivo {
  std::string nReceituario;
  std::string CPFRespTec;
};
struct GuiaTransito {
  std::string tpGuia;
  std::string UFGuia;
  std::string serieGuia;
  std::string nGuia;
};
struct Agropecuario {
  std::vector<Defensivo> defensivo;
  GuiaTransito guiaTransito;
};

struct InfNFeSupl {
  std::string qrCode;
  std::string urlChave;
};

// --- engine-owned groups ----------------------------------------------------------------------------

struct Signature {
  std::string URI;
  std::string DigestValue;
  std::string SignatureValue;
  std::string X509Certificate;
};

// Authorization protocol of the document once known.
struct ProcNFe {
  TpAmb tpAmb = taHomologacao;
  std::string verAplic;
  std::string chNFe;
  DateTime dhRecbto;
  std::string nProt;
  std::string digVal;
  // 0 until an authorization answer is stored.
  int cStat = 0;
  std::string xMotivo;
  std::string cMsg;
  std::string xMsg;
};

struct NFe {
  InfNFe infNFe;
  Ide ide;
  Emit emit;
  Avulsa avulsa;
  Dest dest;
  // Pick-up and delivery share the Local type, so both carry email and IE.
  Local retirada;
  Local entrega;
  std::vector<AutXML> autXML;
  // One Det per item. nItem is a field of its own, and this type does not tie it to the vector
  // index.
  std::vector<Det> det;
  Total total;
  Transp transp;
  Cobr cobr;
  Pag pag;
  InfIntermed infIntermed;
  InfAdic infAdic;
  Exporta exporta;
  Compra compra;
  Cana cana;
  InfRespTec infRespTec;
  Agropecuario agropecuario;
  InfNFeSupl infNFeSupl;
  Signature signature;
  ProcNFe procNFe;
};

// Defaults of a new document of the collection: exit, payment at sight, "NFeEngine", Brazil 1058,
// issuer number "SEM NUMERO", and the configured model, layout, environment and emission form.
void AplicarPadroesNovaNFe(NFe& nfe, int modelo, double versao, TpAmb tpAmb, TpEmis tpEmis);

} // namespace pravex
