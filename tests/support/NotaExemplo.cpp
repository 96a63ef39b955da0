/*
 * Builds a fixed, authorized note with as many identical items as asked, and derives its access
 * key from its identity fields. notaExemplo fills identity, parties, items, totals, transport and
 * billing first, and only then calls atualizarChave, so the key reflects them.
 */
#include "support/NotaExemplo.h"

#include "engine/key/ChaveAcesso.h"

#include <string>

namespace pravex::reports::teste {

void atualizarChave(NFe& nfe) {
  // The emission type becomes its code text through kTpEmis and then an integer through std::stoi,
  // which throws when that text is not numeric.
  const std::string chave =
      GerarChaveAcesso(nfe.ide.cUF, nfe.emit.CNPJCPF, nfe.ide.serie, nfe.ide.mod, nfe.ide.cNF,
                       std::stoi(std::string(codeOf(kTpEmis, nfe.ide.tpEmis))), nfe.ide.nNF, nfe.ide.dEmi);
  // Id gets the "NFe" prefix and procNFe.chNFe the bare key, so the two stay in step.
  nfe.infNFe.Id = "NFe" + chave;
  nfe.procNFe.chNFe = chave;
}

NFe notaExemplo(int itens) {
  NFe nfe;
  Ide& ide = nfe.ide;
  ide.cUF = 35;
  ide.cNF = 48213907;
  ide.natOp = "VENDA DE MERCADORIA ADQUIRIDA DE TERCEIROS";
  ide.mod = 55;
  ide.serie = 1;
  ide.nNF = 123;
  ide.dEmi = DateTime{2024, 3, 14, 10, 25, 40};
  ide.dSaiEnt = DateTime{2024, 3, 14, 11, 0, 0};
  ide.tpNF = tnSaida;
  ide.cMunFG = 3550308;
  ide.tpEmis = teNormal;
  ide.tpAmb = taProducao;

  Emit& e = nfe.emit;
  e.CNPJCPF = "11222333000181";
  e.xNome = "PRAVEX COMERCIO DE FERRAGENS LTDA";
  e.xFant = "PRAVEX FERRAGENS";
  e.enderEmit = {"RUA DAS FLORES", "0", "SALA 2", "CENTRO", 3550308, "SAO PAULO", "SP", 1310100, 1058, "BRASIL",
                 "1134567890"};
  e.IE = "111222333444";
  e.CRT = crtRegimeNormal;

  Dest& d = nfe.dest;
  d.CNPJCPF = "33444555000190";
  d.xNome = "CONSTRUTORA BOA VISTA S.A.";
  d.enderDest = {"AVENIDA BRASIL", "1500", "", "JARDIM AMERICA", 3304557, "RIO DE JANEIRO", "RJ", 22041001, 1058,
                 "BRASIL", "21987654321"};
  d.IE = "87654321";

  // Each item is 10 units at 2.50 = 25.00, with ICMS 12% = 3.00. With the default 3 items, the
  // totals below are 75, 9 and 75, and the single installment covers all 75.
  for (int i = 1; i <= itens; ++i) {
    Det det;
    det.nItem = i;
    det.prod.cProd = "PRD" + std::to_string(1000 + i);
    det.prod.cEAN = "SEM GTIN";
    det.prod.xProd = "PARAFUSO SEXTAVADO ACO INOX M8 X 40 MM - ITEM " + std::to_string(i);
    det.prod.NCM = "73181500";
    det.prod.CFOP = "6102";
    det.prod.uCom = "UN";
    det.prod.qCom = Decimal(10);
    det.prod.vUnCom = 2.5;
    det.prod.vProd = Decimal(25);
    det.prod.uTrib = "UN";
    det.prod.qTrib = Decimal(10);
    det.prod.vUnTrib = 2.5;
    det.imposto.ICMS.orig = oeNacional;
    det.imposto.ICMS.CST = cst00;
    det.imposto.ICMS.vBC = Decimal(25);
    det.imposto.ICMS.pICMS = 12;
    det.imposto.ICMS.vICMS = Decimal::parse("3.00");
    nfe.det.push_back(det);
  }
  IcmsTot& t = nfe.total.ICMSTot;
  t.vBC = Decimal(25 * itens);
  t.vICMS = Decimal(3 * itens);
  t.vProd = Decimal(25 * itens);
  t.vNF = Decimal(25 * itens);

  nfe.transp.modFrete = mfContaDestinatario;
  nfe.transp.transporta = {"55666777000122", "TRANSPORTES RAPIDOS LTDA", "998877665", "RODOVIA DUTRA KM 10",
                           "GUARULHOS", "SP"};
  nfe.transp.vol.push_back(Vol{3, "CAIXA", "PRAVEX", "1/3", Decimal(30), Decimal(32), {}});

  nfe.cobr.fat = {"000123", Decimal(25 * itens), Decimal(0), Decimal(25 * itens)};
  nfe.cobr.dup.push_back({"001", DateTime::date(2024, 4, 13), Decimal(25 * itens)});

  nfe.infAdic.infCpl = "PEDIDO DO CLIENTE 4578|DOCUMENTO EMITIDO POR ME OU EPP";

  // Runs after ide and emit are complete, because the key is derived from them.
  atualizarChave(nfe);
  nfe.procNFe.tpAmb = taProducao;
  nfe.procNFe.cStat = 100;
  nfe.procNFe.xMotivo = "Autorizado o uso da NF-e";
  nfe.procNFe.nProt = "135240000123456";
  nfe.procNFe.dhRecbto = DateTime{2024, 3, 14, 10, 26, 5};
  return nfe;
}

} // namespace pravex::reports::teste
