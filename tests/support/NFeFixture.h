/*
 * Builds NFe models for the composer tests. itemBase fills one item with every product and tax
 * group, icmsNormal fills an ICMS group for one situation, and notaCompleta assembles a note of
 * ten or eleven such items. notaConsistente trims that note to two items and rewrites its totals,
 * invoice and payments so they add up, and aliquotasReformaDoAno sets the IBS rates for the
 * emission year. The last two helpers fill the signature and the protocol with fixed values; the
 * protocol needs infNFe.Id to be set first.
 */
#pragma once
// A note that fills every group the composers use; the Simples Nacional variant carries one item
// per CSOSN, the normal-regime variant one item per ICMS situation.
#include "engine/model/NFeModel.h"

#include <string>

namespace pravex::teste {

// Every item gets the same amounts; n changes only nItem, cProd (1000 + n) and the description.
// Quantity 3 × 3.3333333333 gives 9.9999999999, while vProd holds the rounded 10.00.
inline Det itemBase(int n) {
  Det d;
  d.nItem = n;
  Prod& p = d.prod;
  p.cProd = std::to_string(1000 + n);
  p.cEAN = "SEM GTIN";
  p.xProd = "Produto de teste " + std::to_string(n);
  p.NCM = "84719012";
  p.CEST = "2106400";
  p.CFOP = "5102";
  p.uCom = "UN";
  p.qCom = Decimal(3);
  p.vUnCom = 3.3333333333;
  p.vProd = Decimal::parse("10.00");
  p.cEANTrib = "SEM GTIN";
  p.uTrib = "UN";
  p.qTrib = Decimal(3);
  p.vUnTrib = 3.3333333333;
  p.vDesc = Decimal::parse("0.50");
  p.xPed = "PC-77";
  p.nItemPed = "000007";
  d.infAdProd = "Informacao do item";
  Imposto& im = d.imposto;
  im.vTotTrib = Decimal::parse("1.23");
  // On base 10.00: IPI 5% is 0.50, PIS 1.65% is 0.165 written as 0.17, and COFINS 7.6% is 0.76.
  im.IPI.CST = ipi99;
  im.IPI.clEnq = "999";
  im.IPI.vBC = Decimal::parse("10.00");
  im.IPI.pIPI = 5;
  im.IPI.vIPI = Decimal::parse("0.50");
  im.PIS.CST = pis01;
  im.PIS.vBC = Decimal::parse("10.00");
  im.PIS.pPIS = 1.65;
  im.PIS.vPIS = Decimal::parse("0.17");
  im.COFINS.CST = cof01;
  im.COFINS.vBC = Decimal::parse("10.00");
  im.COFINS.pCOFINS = 7.6;
  im.COFINS.vCOFINS = Decimal::parse("0.76");
  im.IBSCBS.CST = cst000;
  im.IBSCBS.cClassTrib = "000001";
  // On base 10.00 the state 0.1% gives 0.01. The municipality's 0.05%, reduced by 10% to 0.045%,
  // gives 0.0045, written as 0.00, so vIBS 0.01 is the state part alone. CBS 0.9% gives 0.09, and
  // the government purchase group repeats the state and CBS figures.
  GIBSCBS& g = im.IBSCBS.gIBSCBS;
  g.vBC = Decimal::parse("10.00");
  g.gIBSUF.pIBSUF = 0.1;
  g.gIBSUF.vIBSUF = Decimal::parse("0.01");
  g.gIBSMun.pIBSMun = 0.05;
  g.gIBSMun.gRed.pRedAliq = 10;
  g.gIBSMun.gRed.pAliqEfet = 0.045;
  g.gIBSMun.vIBSMun = Decimal::parse("0.00");
  g.vIBS = Decimal::parse("0.01");
  g.gCBS.pCBS = 0.9;
  g.gCBS.vCBS = Decimal::parse("0.09");
  g.gTribCompraGov.pAliqIBSUF = 0.1;
  g.gTribCompraGov.vTribIBSUF = Decimal::parse("0.01");
  g.gTribCompraGov.pAliqCBS = 0.9;
  g.gTribCompraGov.vTribCBS = Decimal::parse("0.09");
  return d;
}

// Fills every field that any situation might print, ST and base reduction included, whatever cst
// is. The branches below only add the groups of single situations, so cstVazio leaves just these
// shared fields.
inline void icmsNormal(Icms& c, CSTIcms cst) {
  c.CST = cst;
  c.orig = oeNacional;
  c.modBC = dbiValorOperacao;
  c.vBC = Decimal::parse("10.00");
  c.pICMS = 18;
  c.vICMS = Decimal::parse("1.80");
  c.pRedBC = 10;
  c.modBCST = dbisMargemValorAgregado;
  c.pMVAST = 40;
  c.vBCST = Decimal::parse("14.00");
  c.pICMSST = 18;
  c.vICMSST = Decimal::parse("0.72");
  if (cst == cst20 || cst == cst40) {
    c.vICMSDeson = Decimal::parse("0.20");
    c.motDesICMS = mdiOutros;
  }
  // CST 51 defers 100%: the operation's 1.80 moves entirely to vICMSDif, so vICMS is reset after
  // the shared assignment above.
  if (cst == cst51) {
    c.vICMSOp = Decimal::parse("1.80");
    c.pDif = 100;
    c.vICMSDif = Decimal::parse("1.80");
    c.vICMS = Decimal();
  }
  if (cst == cst60) {
    c.vBCSTRet = Decimal::parse("10.00");
    c.pST = 18;
    c.vICMSSubstituto = Decimal::parse("1.00");
    c.vICMSSTRet = Decimal::parse("0.80");
  }
  if (cst == cst00) {
    c.pFCP = 2;
    c.vFCP = Decimal::parse("0.20");
  }
}

inline NFe notaCompleta(RegimeTributario crt) {
  NFe n;
  AplicarPadroesNovaNFe(n, 55, 4.00, taHomologacao, teNormal);
  Ide& i = n.ide;
  i.cUF = 35;
  i.cNF = 12345678;
  i.natOp = "VENDA DE MERCADORIA";
  i.serie = 1;
  i.nNF = 4321;
  i.dEmi = DateTime{2025, 1, 10, 10, 0, 0};
  i.dSaiEnt = DateTime{2025, 1, 10, 11, 30, 0};
  i.tpNF = tnSaida;
  i.idDest = doInterna;
  i.cMunFG = 3550308;
  i.tpImp = tiRetrato;
  i.finNFe = fnNormal;
  i.indFinal = cfConsumidorFinal;
  i.indPres = pcPresencial;
  i.indIntermed = iiOperacaoSemIntermediador;
  i.verProc = "PravexNFe 1.0";
  NFRef ref;
  ref.refNFe = "35250111222333000181550010000012341123456786";
  i.NFref.push_back(ref);
  i.gCompraGov = {tcgMunicipios, 10, togFornecimento};

  Emit& e = n.emit;
  e.CNPJCPF = "11.222.333/0001-81";
  e.xNome = "Empresa Emitente de Teste Ltda";
  e.xFant = "Emitente";
  e.enderEmit = {"Rua das Flores", "100", "Sala 2", "Centro", 3550308, "Sao Paulo", "SP", 1310100, 1058, "BRASIL",
                 "1133334444"};
  e.IE = "111222333444";
  e.IM = "12345";
  e.CNAE = "4751201";
  e.CRT = crt;

  Dest& d = n.dest;
  d.CNPJCPF = "12345678909";
  d.xNome = "José da Silva";
  d.enderDest = {"Avenida Brasil", "2000", "", "Jardim América", 3550308, "Sao Paulo", "SP", 1415000, 1058,
                 "BRASIL", "11988887777"};
  d.indIEDest = inNaoContribuinte;
  d.email = "cliente@example.com";

  n.entrega.CNPJCPF = "12345678909";
  n.entrega.xNome = "Jose da Silva";
  n.entrega.xLgr = "Rua da Entrega";
  n.entrega.nro = "5";
  n.entrega.xBairro = "Vila Nova";
  n.entrega.cMun = 3550308;
  n.entrega.xMun = "Sao Paulo";
  n.entrega.UF = "SP";
  n.entrega.CEP = 1310200;
  n.entrega.cPais = 1058;
  n.entrega.xPais = "BRASIL";
  n.autXML.push_back({"13937073000156"});
  n.autXML.push_back({"12345678909"});

  // The regime picks the list: Simples Nacional gets one item per entry of csosns (10 items), and
  // the normal regime one per entry of csts (11 items). k indexes the chosen array, so itens must
  // match its length.
  const bool sn = crt == crtSimplesNacional;
  const CSOSNIcms csosns[] = {csosn101, csosn102, csosn103, csosn201, csosn202,
                              csosn203, csosn300, csosn400, csosn500, csosn900};
  const CSTIcms csts[] = {cst00, cst10, cst20, cst30, cst40, cst41, cst50, cst51, cst60, cst70, cst90};
  const int itens = sn ? 10 : 11;
  for (int k = 0; k < itens; ++k) {
    Det item = itemBase(k + 1);
    if (sn) {
      // cstVazio first keeps only the shared ICMS fields. Then come the CSOSN and the Simples
      // credit of 1.25%, which is 0.125 on 10.00 and is written as 0.13.
      icmsNormal(item.imposto.ICMS, cstVazio);
      item.imposto.ICMS.CSOSN = csosns[k];
      item.imposto.ICMS.pCredSN = 1.25;
      item.imposto.ICMS.vCredICMSSN = Decimal::parse("0.13");
      if (csosns[k] == csosn500) {
        item.imposto.ICMS.vBCSTRet = Decimal::parse("10.00");
        item.imposto.ICMS.pST = 18;
        item.imposto.ICMS.vICMSSTRet = Decimal::parse("0.80");
      }
    } else {
      icmsNormal(item.imposto.ICMS, csts[k]);
    }
    // Only the first item carries PIS-ST, COFINS-ST and the fuel group, and only the second
    // carries the destination-state ICMS group, so each of these groups appears once.
    if (k == 0) {
      item.imposto.PISST.vBC = Decimal::parse("10.00");
      item.imposto.PISST.pPIS = 1.65;
      item.imposto.PISST.vPIS = Decimal::parse("0.17");
      item.imposto.COFINSST.vBC = Decimal::parse("10.00");
      item.imposto.COFINSST.pCOFINS = 7.6;
      item.imposto.COFINSST.vCOFINS = Decimal::parse("0.76");
      item.prod.comb.cProdANP = 210203001;
      item.prod.comb.descANP = "GLP";
      item.prod.comb.pGLP = 100;
      item.prod.comb.UFCons = "SP";
    }
    if (k == 1) {
      IcmsUFDest& u = item.imposto.ICMSUFDest;
      u.vBCUFDest = Decimal::parse("10.00");
      u.pFCPUFDest = 2;
      u.pICMSUFDest = 18;
      u.pICMSInter = 12;
      u.pICMSInterPart = 100;
      u.vFCPUFDest = Decimal::parse("0.20");
      u.vICMSUFDest = Decimal::parse("0.60");
      u.vICMSUFRemet = Decimal();
    }
    n.det.push_back(item);
  }

  // These are fixed figures equal to eleven itemBase items, for example vDesc 5.50 = 11 × 0.50,
  // vPIS 1.87 = 11 × 0.17 and vTotTrib 13.53 = 11 × 1.23. They are not summed from n.det.
  IcmsTot& t = n.total.ICMSTot;
  t.vBC = Decimal::parse("100.00");
  t.vICMS = Decimal::parse("18.00");
  t.vProd = Decimal::parse("110.00");
  t.vDesc = Decimal::parse("5.50");
  t.vIPI = Decimal::parse("5.50");
  t.vPIS = Decimal::parse("1.87");
  t.vCOFINS = Decimal::parse("8.36");
  t.vNF = Decimal::parse("110.00");
  t.vTotTrib = Decimal::parse("13.53");
  IbsCbsTot& b = n.total.IBSCBSTot;
  b.vBCIBSCBS = Decimal::parse("110.00");
  b.gIBS.gIBSUF.vIBSUF = Decimal::parse("0.11");
  b.gIBS.vIBS = Decimal::parse("0.11");
  b.gCBS.vCBS = Decimal::parse("0.99");

  n.transp.modFrete = mfContaEmitente;
  n.transp.transporta = {"11222333000181", "Transportadora Teste", "111222333444", "Rua do Porto 1", "Santos", "SP"};
  n.transp.veicTransp = {"ABC1D23", "SP", ""};
  Vol vol;
  vol.qVol = 11;
  vol.esp = "CAIXA";
  vol.marca = "PRAVEX";
  vol.nVol = "11.00";
  vol.pesoL = Decimal::parse("12.345");
  vol.pesoB = Decimal::parse("13.5");
  n.transp.vol.push_back(vol);

  // The invoice is 115.50 less 5.50 = 110.00, in two installments of 55.00. Payments of 60.00 +
  // 60.00 less 10.00 change also come to 110.00.
  n.cobr.fat = {"4321", Decimal::parse("115.50"), Decimal::parse("5.50"), Decimal::parse("110.00")};
  n.cobr.dup.push_back({"001", DateTime::date(2025, 2, 10), Decimal::parse("55.00")});
  n.cobr.dup.push_back({"002", DateTime::date(2025, 3, 10), Decimal::parse("55.00")});

  DetPag cartao;
  cartao.indPag = ipPrazo;
  cartao.tPag = fpCartaoCredito;
  cartao.vPag = Decimal::parse("60.00");
  cartao.card = {tiPagNaoIntegrado, "11222333000181", bcMasterCard, "AUT123", "", ""};
  DetPag dinheiro;
  dinheiro.indPag = ipVista;
  dinheiro.tPag = fpDinheiro;
  dinheiro.vPag = Decimal::parse("60.00");
  n.pag.detPag = {cartao, dinheiro};
  n.pag.vTroco = Decimal::parse("10.00");

  n.infAdic.infCpl = "Documento de teste.\nSegunda linha com  espacos  duplos e acentuação.";
  n.infAdic.obsCont.push_back({"PagInst(PIX)Estatico", "60.00"});
  n.infAdic.obsCont.push_back({"TOTAL R$", "120.00"});
  return n;
}

// A note the authority accepts: issued now, two items (ICMS 00 and 10) whose amounts add up to the
// totals, payments with change and two installments that cover the total. The NFC-e has no IPI.
// The IBS/CBS rates fixed for the year of the note's emission: 0.10/0/0.90 up to 2026, then
// 0.05/0.05 for the state and the municipality. On the items' base of 10.00 the amounts stay
// within a cent of the note's 0.01 and 0.00 either way.
inline void aliquotasReformaDoAno(NFe& n) {
  // When transicao is true, the state and the municipality each get 0.05. Otherwise the state
  // keeps 0.1 and pIBSMun is set to 0, overwriting the 0.05 that itemBase gave.
  const bool transicao = n.ide.dEmi.year >= 2027;
  for (Det& d : n.det) {
    GIBSCBS& g = d.imposto.IBSCBS.gIBSCBS;
    g.gIBSUF.pIBSUF = transicao ? 0.05 : 0.1;
    g.gIBSMun.pIBSMun = transicao ? 0.05 : 0;
  }
}

// A plain sale whose every total and computed amount agrees with its items, for the authority's rules.
inline NFe notaConsistente(int modelo = 55) {
  NFe n = notaCompleta(crtRegimeNormal);
  n.ide.dEmi = n.ide.dSaiEnt = DateTime::nowLocal();
  n.ide.gCompraGov = {};
  // Keeps the CST 00 and CST 10 items. The government purchase and municipal IBS groups are then
  // cleared on both, in step with the cleared gCompraGov.
  n.det.resize(2);
  n.det[1].imposto.ICMSUFDest = {};
  for (Det& d : n.det) {
    GIBSCBS& g = d.imposto.IBSCBS.gIBSCBS;
    g.gTribCompraGov = {};
    g.gIBSMun = {};
  }
  // Runs after gIBSMun is cleared, so the municipal rate it writes is the only one left. It reads
  // dEmi, which is already set to now.
  aliquotasReformaDoAno(n);
  IcmsTot& t = n.total.ICMSTot;
  // Clearing drops every total that notaCompleta set. Below, vBC 20.00 = 2 × 10.00 and vICMS 3.60
  // = 2 × 1.80; vFCP 0.20 comes from the CST 00 item alone; PIS, COFINS, vTotTrib, vDesc and vIPI
  // are each twice the per-item amounts.
  t = {};
  t.vBC = Decimal::parse("20.00");
  t.vICMS = Decimal::parse("3.60");
  t.vFCP = Decimal::parse("0.20");
  t.vBCST = Decimal::parse("14.00");
  t.vST = Decimal::parse("0.72");
  t.vProd = Decimal::parse("20.00");
  t.vDesc = Decimal::parse("1.00");
  t.vIPI = Decimal::parse("1.00");
  t.vPIS = Decimal::parse("0.34");
  t.vCOFINS = Decimal::parse("1.52");
  t.vNF = Decimal::parse("20.72");  // 20.00 - 1.00 + 0.72 + 1.00
  t.vTotTrib = Decimal::parse("2.46");
  IbsCbsTot& b = n.total.IBSCBSTot;
  b.vBCIBSCBS = Decimal::parse("20.00");
  b.gIBS.gIBSUF.vIBSUF = b.gIBS.vIBS = Decimal::parse("0.02");
  b.gCBS.vCBS = Decimal::parse("0.18");
  // The invoice is 21.72 less 1.00 = 20.72 = vNF, in installments of 10.36 each. Payments of 10.72
  // + 15.00 = 25.72 less 5.00 change also give 20.72.
  n.cobr.fat = {"4321", Decimal::parse("21.72"), Decimal::parse("1.00"), Decimal::parse("20.72")};
  n.cobr.dup[0].vDup = n.cobr.dup[1].vDup = Decimal::parse("10.36");
  n.pag.detPag[0].vPag = Decimal::parse("10.72");
  n.pag.detPag[1].vPag = Decimal::parse("15.00");
  n.pag.vTroco = Decimal::parse("5.00");
  // Model 65 drops IPI from the items and the total, so vNF falls by 1.00 to 19.72. The
  // installments become 2 × 9.86, and the change becomes 6.00 so that 25.72 − 6.00 = 19.72.
  if (modelo == 65) {
    for (Det& d : n.det) d.imposto.IPI = {};
    t.vIPI = Decimal();
    t.vNF = n.cobr.fat.vLiq = Decimal::parse("19.72");
    n.cobr.fat.vOrig = Decimal::parse("20.72");
    n.cobr.dup[0].vDup = Decimal::parse("9.86");
    n.cobr.dup[1].vDup = Decimal::parse("9.86");
    n.pag.vTroco = Decimal::parse("6.00");
  }
  return n;
}

inline void assinaturaFicticia(NFe& n) {
  n.signature.DigestValue = "AAAAAAAAAAAAAAAAAAAAAAAAAAA=";
  n.signature.SignatureValue = "QUJDRA==";
  n.signature.X509Certificate = "QUJDRA==";
}

inline void protocoloFicticio(NFe& n) {
  n.procNFe.tpAmb = taHomologacao;
  n.procNFe.verAplic = "SP_NFE_PL009_V4";
  // Drops the first three characters of Id, the "NFe" that atualizarChave writes. substr throws
  // std::out_of_range when Id is shorter than three characters.
  n.procNFe.chNFe = n.infNFe.Id.substr(3);
  n.procNFe.dhRecbto = DateTime{2025, 1, 10, 10, 0, 5};
  n.procNFe.nProt = "135250000012345";
  n.procNFe.digVal = "AAAAAAAAAAAAAAAAAAAAAAAAAAA=";
  n.procNFe.cStat = 100;
  n.procNFe.xMotivo = "Autorizado o uso da NF-e";
}

} // namespace pravex::teste
