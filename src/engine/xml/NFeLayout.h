/*
 * Describes the NF-e infNFe content as function templates over a visitor, so one description both
 * writes and reads a note. Each template calls the visitor's primitives in tag order, and
 * `V::writing` or `v.when` mark what only the writer decides. Group choices follow the model:
 * icmsGrupoDe picks the ICMS group from CRT and CST/CSOSN, pisCofins picks the PIS/COFINS group
 * from the CST code, and GrupoEscrito picks the IBS/CBS group. The OpcoesVisitante members are
 * read through v (v.pct, v.forcar938 and so on), so every visitor offers members of those names.
 * infNFe is the entry point, and the order of its calls is the order of the groups in the
 * document.
 */
#pragma once
// The NF-e layout 4.00 group by group, in the layout's order, described once for both directions:
// the writer visits it to emit tags, the reader to fill the model. A visitor V offers
//   f(type, id, tag, min, max, occ, value)   a leaf of any model type
//   t(id, tag, min, max, occ, text)          a free text (cleaned when written)
//   e(id, tag, occ, member, table)           an enumeration written as its code
//   dh(id, tag, occ, dateTime)               a date-time with the UTC offset
//   doc(id, occ, cnpjCpf, pad)               a CNPJ/CPF pair
//   g(tag, body), l(tag, vector, body), attr(name, value), when(condition)
// gr(tag, body) is a group the layout requires once its parent is written.
// `when` gates what only the writer decides (the reader reads whatever is present).
#include "engine/model/GruposIbsCbs.h"
#include "engine/model/NFeModel.h"
#include "engine/xml/TipoCampo.h"

#include <algorithm>
#include <string_view>

namespace pravex::layout {

// What the description asks its visitor besides the visits: the formats and switches of the note's
// version and of the writer's options. The writer sets them per note; the readers keep the 4.00 ones.
struct OpcoesVisitante {
  // Type of every percentage leaf written through v.pct, with v.pctMax as its maximum length.
  // Changing these changes the ICMS, PIS/COFINS, IPI, ISSQN and retTransp rates all at once.
  TipoCampo pct = tcDe4;
  int pctMax = 7;
  // Type of the unit values vUnCom and vUnTrib in prod.
  TipoCampo unitario = tcDe10;
  // When false, ipi() leaves out an IPI group whose CST is not one of the four taxed ones.
  bool ipiNaoTributado = true;
  // Makes vOrig, vDesc and vLiq required (occ 1) once fat is written; nFat is unaffected.
  bool fatObrigatorio = false;
  // Forces the retained-ST group and its FCP group in ICMS60 and ICMSSN500 even when every value
  // is zero. It also makes vICMSSubstituto required wherever the retained group is written.
  bool forcar938 = false;
  // Forces the effective-ICMS block in ICMS60, ICMSSN500 and ICMSST, but only on notes whose
  // indFinal is cfConsumidorFinal.
  bool forcar906 = false;
};

// These are the fixed values municipio() writes for a foreign party. infNFe also compares the
// destination UF with kUFExterior.
inline constexpr int kCodigoMunicipioExterior = 9999999;
inline constexpr std::string_view kMunicipioExterior = "EXTERIOR";
inline constexpr std::string_view kUFExterior = "EX";

// True when some value is strictly above the default-constructed Decimal; an empty list, zeros and
// negatives give false. The double overload exists because one initializer_list holds one type, so
// rates and amounts are checked in separate calls.
inline bool anyPositive(std::initializer_list<Decimal> values) {
  for (Decimal d : values)
    if (d > Decimal()) return true;
  return false;
}
inline bool anyPositive(std::initializer_list<double> values) {
  for (double d : values)
    if (d > 0) return true;
  return false;
}

// Municipality and state of an address. A foreign party's are the layout's fixed ones, whatever the
// ERP keeps for it; the model keeps what it was given.
template <class V> void municipio(V& v, int cPais, int& cMun, std::string& xMun, std::string& UF) {
  // The override is compiled only into the writer, so the reader always reaches the three plain
  // visits below. A read note therefore keeps the code, name and state the file has. When writing,
  // a foreign cPais replaces any cMun in the model with kCodigoMunicipioExterior.
  if constexpr (V::writing) {
    if (PaisEstrangeiro(cPais)) {
      v.f(tcInt, "", "cMun", 7, 7, 1, kCodigoMunicipioExterior);
      v.t("", "xMun", 2, 60, 1, std::string(kMunicipioExterior));
      v.f(tcStr, "", "UF", 2, 2, 1, std::string(kUFExterior));
      return;
    }
  }
  v.f(tcInt, "", "cMun", 7, 7, 1, cMun);
  v.t("", "xMun", 2, 60, 1, xMun);
  v.f(tcStr, "", "UF", 2, 2, 1, UF);
}

// Shared by enderEmit and enderDest. The emitente flag only changes whether CEP is required: occ 1
// for the issuer, 0 for the recipient.
template <class V> void endereco(V& v, Endereco& e, bool emitente) {
  v.t("", "xLgr", 2, 60, 1, e.xLgr);
  v.t("", "nro", 1, 60, 1, e.nro);
  v.t("", "xCpl", 1, 60, 0, e.xCpl);
  v.t("", "xBairro", 2, 60, 1, e.xBairro);
  municipio(v, e.cPais, e.cMun, e.xMun, e.UF);
  v.f(tcInt, "", "CEP", 8, 8, emitente ? 1 : 0, e.CEP);
  v.f(tcInt, "", "cPais", 1, 4, 0, e.cPais);
  v.t("", "xPais", 1, 60, 0, e.xPais);
  v.f(tcEsp, "", "fone", 6, 14, 0, e.fone);
}

// Address group of retirada and entrega. Unlike endereco, it carries the party's required document
// (pad false), name, e-mail and IE, and its CEP is always optional.
template <class V> void local(V& v, Local& l) {
  v.doc("", 1, l.CNPJCPF, false);
  v.t("", "xNome", 2, 60, 0, l.xNome);
  v.t("", "xLgr", 2, 60, 1, l.xLgr);
  v.t("", "nro", 1, 60, 1, l.nro);
  v.t("", "xCpl", 1, 60, 0, l.xCpl);
  v.t("", "xBairro", 2, 60, 1, l.xBairro);
  municipio(v, l.cPais, l.cMun, l.xMun, l.UF);
  v.f(tcInt, "", "CEP", 8, 8, 0, l.CEP);
  v.f(tcInt, "", "cPais", 1, 4, 0, l.cPais);
  v.t("", "xPais", 2, 60, 0, l.xPais);
  v.f(tcEsp, "", "fone", 6, 14, 0, l.fone);
  v.f(tcStr, "", "email", 1, 60, 0, l.email);
  v.f(tcStr, "", "IE", 2, 14, 0, l.IE);
}

template <class V> void ide(V& v, NFe& n) {
  Ide& i = n.ide;
  v.g("ide", [&] {
    v.f(tcInt, "B02", "cUF", 2, 2, 1, i.cUF);
    v.f(tcInt, "B03", "cNF", 8, 8, 1, i.cNF);
    v.t("B04", "natOp", 1, 60, 1, i.natOp);
    // indPag belongs here only in notes below 4.00; a 4.00 note carries it per payment in detPag.
    if (v.when(n.infNFe.versao < 4.0)) v.e("B05", "indPag", 0, i.indPag, kIndPag);
    v.f(tcInt, "B06", "mod", 2, 2, 1, i.mod);
    v.f(tcInt, "B07", "serie", 1, 3, 1, i.serie);
    v.f(tcInt, "B08", "nNF", 1, 9, 1, i.nNF);
    // From 3.00 on, emission and exit are date-times with the UTC offset; older notes use separate
    // date tags and a tcHor exit time. This test reads versao directly rather than through when,
    // so the reader takes the same branch as the writer.
    if (n.infNFe.versao >= 3.0) {
      v.dh("B09", "dhEmi", 1, i.dEmi);
      // The writer puts dhSaiEnt only on model 55, while the when gate leaves the reader free to
      // take it on any model.
      if (v.when(i.mod == 55)) v.dh("B10", "dhSaiEnt", 0, i.dSaiEnt);
    } else {
      v.f(tcDat, "B09", "dEmi", 10, 10, 1, i.dEmi);
      v.f(tcDat, "B10", "dSaiEnt", 10, 10, 0, i.dSaiEnt);
      v.f(tcHor, "B10a", "hSaiEnt", 8, 8, 0, i.hSaiEnt);
    }
    v.f(tcDat, "B10a", "dPrevEntrega", 10, 10, 0, i.dPrevEntrega);
    v.e("B11", "tpNF", 1, i.tpNF, kTpNF);
    v.e("B11a", "idDest", 1, i.idDest, kIdDest);
    v.f(tcInt, "B12", "cMunFG", 7, 7, 1, i.cMunFG);
    v.f(tcInt, "B12b", "cMunFGIBS", 7, 7, 0, i.cMunFGIBS);
    v.e("B21", "tpImp", 1, i.tpImp, kTpImp);
    v.e("B22", "tpEmis", 1, i.tpEmis, kTpEmis);
    v.f(tcInt, "B23", "cDV", 1, 1, 1, i.cDV);
    v.e("B24", "tpAmb", 1, i.tpAmb, kTpAmb);
    v.e("B25", "finNFe", 1, i.finNFe, kFinNFe);
    v.f(tcStr, "B25c", "tpNFDebito", 2, 2, 0, i.tpNFDebito);
    v.f(tcStr, "B25d", "tpNFCredito", 2, 2, 0, i.tpNFCredito);
    v.e("B25a", "indFinal", 1, i.indFinal, kConsumidorFinal);
    v.e("B25b", "indPres", 1, i.indPres, kPresencaComprador);
    v.e("B25c", "indIntermed", 0, i.indIntermed, kIndIntermed);
    v.e("B26", "procEmi", 1, i.procEmi, kProcEmi);
    v.t("B27", "verProc", 1, 20, 1, i.verProc);
    v.dh("B28", "dhCont", 0, i.dhCont);
    v.t("B29", "xJust", 15, 256, 0, i.xJust);
    v.l("NFref", i.NFref, [&](NFRef& r) {
      v.f(tcEsp, "BA02", "refNFe", 44, 44, 0, r.refNFe);
      v.f(tcEsp, "BA02a", "refNFeSig", 44, 44, 0, r.refNFeSig);
      v.g("refNF", [&] {
        v.f(tcInt, "BA04", "cUF", 2, 2, 1, r.refNF.cUF);
        v.f(tcEsp, "BA05", "AAMM", 4, 4, 1, r.refNF.AAMM);
        v.f(tcEsp, "BA06", "CNPJ", 14, 14, 1, r.refNF.CNPJ);
        v.f(tcInt, "BA07", "mod", 2, 2, 1, r.refNF.modelo);
        v.f(tcInt, "BA08", "serie", 1, 3, 1, r.refNF.serie);
        v.f(tcInt, "BA09", "nNF", 1, 9, 1, r.refNF.nNF);
      });
      v.g("refNFP", [&] {
        v.f(tcInt, "BA11", "cUF", 2, 2, 1, r.refNFP.cUF);
        v.f(tcEsp, "BA12", "AAMM", 4, 4, 1, r.refNFP.AAMM);
        v.doc("BA13", 1, r.refNFP.CNPJCPF, true);
        v.f(tcStr, "BA15", "IE", 1, 14, 1, r.refNFP.IE);
        v.f(tcStr, "BA16", "mod", 2, 2, 1, r.refNFP.modelo);
        v.f(tcInt, "BA17", "serie", 1, 3, 1, r.refNFP.serie);
        v.f(tcInt, "BA18", "nNF", 1, 9, 1, r.refNFP.nNF);
      });
      v.f(tcEsp, "BA19", "refCTe", 44, 44, 0, r.refCTe);
      v.g("refECF", [&] {
        v.f(tcStr, "BA21", "mod", 2, 2, 1, r.refECF.modelo);
        v.f(tcStr, "BA22", "nECF", 1, 3, 1, r.refECF.nECF);
        v.f(tcStr, "BA23", "nCOO", 1, 6, 1, r.refECF.nCOO);
      });
    });
    v.g("gCompraGov", [&] {
      v.e("B31", "tpEnteGov", 1, i.gCompraGov.tpEnteGov, kTpEnteGov);
      v.f(tcDe4, "B32", "pRedutor", 1, 8, 1, i.gCompraGov.pRedutor);
      v.e("B33", "tpOperGov", 1, i.gCompraGov.tpOperGov, kTpOperGov);
    });
    // gPagAntecipado is written only with at least one key. Each key becomes a refNFe element
    // through v.text, without id or length bounds.
    if (v.when(!i.gPagAntecipado.empty()))
      v.g("gPagAntecipado", [&] {
        v.l("refNFe", i.gPagAntecipado, [&](std::string& chave) { v.text(chave); });
      });
  });
}

template <class V> void emit(V& v, Emit& e) {
  v.g("emit", [&] {
    v.doc("C02", 1, e.CNPJCPF, true);
    v.t("C03", "xNome", 2, 60, 1, e.xNome);
    v.t("C04", "xFant", 1, 60, 0, e.xFant);
    // enderEmit goes through gr, so the address is required once emit is written; enderDest uses a
    // plain g instead.
    v.gr("enderEmit", [&] { endereco(v, e.enderEmit, true); });
    v.f(tcStr, "C17", "IE", 2, 14, 1, e.IE);
    v.f(tcStr, "C18", "IEST", 2, 14, 0, e.IEST);
    v.f(tcStr, "C19", "IM", 1, 15, 0, e.IM);
    v.f(tcStr, "C20", "CNAE", 7, 7, 0, e.CNAE);
    v.e("C21", "CRT", 1, e.CRT, kCRT);
  });
}

template <class V> void avulsa(V& v, Avulsa& a) {
  v.g("avulsa", [&] {
    v.f(tcEsp, "D02", "CNPJ", 14, 14, 1, a.CNPJ);
    v.t("D03", "xOrgao", 1, 60, 1, a.xOrgao);
    v.t("D04", "matr", 1, 60, 1, a.matr);
    v.t("D05", "xAgente", 1, 60, 1, a.xAgente);
    v.f(tcEsp, "D06", "fone", 6, 14, 0, a.fone);
    v.f(tcStr, "D07", "UF", 2, 2, 1, a.UF);
    v.f(tcStr, "D08", "nDAR", 1, 60, 0, a.nDAR);
    v.f(tcDat, "D09", "dEmi", 10, 10, 0, a.dEmi);
    v.f(tcDe2, "D10", "vDAR", 1, 15, 0, a.vDAR);
    v.t("D11", "repEmi", 1, 60, 1, a.repEmi);
    v.f(tcDat, "D12", "dPag", 10, 10, 0, a.dPag);
  });
}

template <class V> void dest(V& v, Dest& d) {
  v.g("dest", [&] {
    // A recipient identified by idEstrangeiro gets no CNPJ/CPF from the writer; the reader visits
    // doc regardless.
    if (v.when(d.idEstrangeiro.empty())) v.doc("E02", 1, d.CNPJCPF, true);
    v.f(tcStr, "E03a", "idEstrangeiro", 0, 20, 0, d.idEstrangeiro);
    v.t("E04", "xNome", 2, 60, 0, d.xNome);
    v.g("enderDest", [&] { endereco(v, d.enderDest, false); });
    v.e("E16a", "indIEDest", 1, d.indIEDest, kIndIEDest);
    v.f(tcStr, "E17", "IE", 2, 14, 0, d.IE);
    v.f(tcStr, "E18", "ISUF", 8, 9, 0, d.ISUF);
    v.f(tcStr, "E18a", "IM", 1, 15, 0, d.IM);
    v.f(tcStr, "E19", "email", 1, 60, 0, d.email);
  });
}

template <class V> void prod(V& v, Prod& p) {
  v.g("prod", [&] {
    v.f(tcStr, "I02", "cProd", 1, 60, 1, p.cProd);
    // cEAN and cEANTrib are required tags whose minimum length is 0, so they may be written empty.
    v.f(tcStr, "I03", "cEAN", 0, 14, 1, p.cEAN);
    v.f(tcStr, "I03a", "cBarra", 3, 30, 0, p.cBarra);
    v.t("I04", "xProd", 1, 120, 1, p.xProd);
    v.f(tcStr, "I05", "NCM", 2, 8, 1, p.NCM);
    // NVE is a list of bare codes: v.text visits each string as its element's own text.
    v.l("NVE", p.NVE, [&](std::string& s) { v.text(s); });
    v.f(tcStr, "I05c", "CEST", 7, 7, 0, p.CEST);
    v.e("I05d", "indEscala", 0, p.indEscala, kIndEscala);
    v.f(tcEsp, "I05e", "CNPJFab", 14, 14, 0, p.CNPJFab);
    v.f(tcStr, "I05f", "cBenef", 8, 10, 0, p.cBenef);
    v.l("gCred", p.gCred, [&](GCred& c) {
      v.f(tcStr, "I05h", "cCredPresumido", 8, 10, 1, c.cCredPresumido);
      v.f(v.pct, "I05i", "pCredPresumido", 1, v.pctMax, 1, c.pCredPresumido);
      v.f(tcDe2, "I05j", "vCredPresumido", 1, 15, 1, c.vCredPresumido);
    });
    v.f(tcStr, "I06", "EXTIPI", 2, 3, 0, p.EXTIPI);
    v.f(tcEsp, "I08", "CFOP", 4, 4, 1, p.CFOP);
    v.f(tcStr, "I09", "uCom", 1, 6, 1, p.uCom);
    v.f(tcDe4, "I10", "qCom", 1, 15, 1, p.qCom);
    // vUnCom and vUnTrib take their format from OpcoesVisitante::unitario (tcDe10 unless the
    // writer sets another), with a maximum length of 21.
    v.f(v.unitario, "I10a", "vUnCom", 1, 21, 1, p.vUnCom);
    v.f(tcDe2, "I11", "vProd", 1, 15, 1, p.vProd);
    v.f(tcStr, "I12", "cEANTrib", 0, 14, 1, p.cEANTrib);
    v.f(tcStr, "I12a", "cBarraTrib", 3, 30, 0, p.cBarraTrib);
    v.f(tcStr, "I13", "uTrib", 1, 6, 1, p.uTrib);
    v.f(tcDe4, "I14", "qTrib", 1, 15, 1, p.qTrib);
    v.f(v.unitario, "I14a", "vUnTrib", 1, 21, 1, p.vUnTrib);
    v.f(tcDe2, "I15", "vFrete", 1, 15, 0, p.vFrete);
    v.f(tcDe2, "I16", "vSeg", 1, 15, 0, p.vSeg);
    v.f(tcDe2, "I17", "vDesc", 1, 15, 0, p.vDesc);
    v.f(tcDe2, "I17a", "vOutro", 1, 15, 0, p.vOutro);
    v.e("I17b", "indTot", 1, p.indTot, kIndTot);
    // Import declarations nest their adi list inside each DI. The intermediary's document is
    // optional (occ 0) here, unlike most doc visits.
    v.l("DI", p.DI, [&](Di& d) {
      v.f(tcStr, "I19", "nDI", 1, 15, 1, d.nDI);
      v.f(tcDat, "I20", "dDI", 10, 10, 1, d.dDI);
      v.t("I21", "xLocDesemb", 1, 60, 1, d.xLocDesemb);
      v.f(tcStr, "I22", "UFDesemb", 2, 2, 1, d.UFDesemb);
      v.f(tcDat, "I23", "dDesemb", 10, 10, 1, d.dDesemb);
      v.f(tcInt, "I23a", "tpViaTransp", 1, 2, 1, d.tpViaTransp);
      v.f(tcDe2, "I23b", "vAFRMM", 1, 15, 0, d.vAFRMM);
      v.f(tcInt, "I23c", "tpIntermedio", 1, 1, 1, d.tpIntermedio);
      v.doc("I23d", 0, d.CNPJCPF, true);
      v.f(tcStr, "I23e", "UFTerceiro", 2, 2, 0, d.UFTerceiro);
      v.f(tcStr, "I24", "cExportador", 1, 60, 1, d.cExportador);
      v.l("adi", d.adi, [&](Adi& a) {
        v.f(tcInt, "I26", "nAdicao", 1, 3, 0, a.nAdicao);
        v.f(tcInt, "I27", "nSeqAdic", 1, 5, 1, a.nSeqAdic);
        v.f(tcStr, "I28", "cFabricante", 1, 60, 1, a.cFabricante);
        v.f(tcDe2, "I29", "vDescDI", 1, 15, 0, a.vDescDI);
        v.f(tcStr, "I29a", "nDraw", 1, 20, 0, a.nDraw);
      });
    });
    // Each detExport has an optional nDraw and an exportInd group with the registration, the
    // exported note's 44-character key and the quantity.
    v.l("detExport", p.detExport, [&](DetExport& d) {
      v.f(tcStr, "I51", "nDraw", 1, 20, 0, d.nDraw);
      v.g("exportInd", [&] {
        v.f(tcStr, "I53", "nRE", 0, 12, 1, d.exportInd.nRE);
        v.f(tcEsp, "I54", "chNFe", 44, 44, 1, d.exportInd.chNFe);
        v.f(tcDe4, "I55", "qExport", 1, 15, 1, d.exportInd.qExport);
      });
    });
    v.t("I60", "xPed", 1, 15, 0, p.xPed);
    v.f(tcStr, "I61", "nItemPed", 1, 6, 0, p.nItemPed);
    v.f(tcStr, "I70", "nFCI", 36, 36, 0, p.nFCI);
    v.l("rastro", p.rastro, [&](Rastro& r) {
      v.f(tcStr, "I81", "nLote", 1, 20, 1, r.nLote);
      v.f(tcDe3, "I82", "qLote", 1, 12, 1, r.qLote);
      v.f(tcDat, "I83", "dFab", 10, 10, 1, r.dFab);
      v.f(tcDat, "I84", "dVal", 10, 10, 1, r.dVal);
      v.f(tcStr, "I85", "cAgreg", 1, 20, 0, r.cAgreg);
    });
    // veicProd, med and arma are visited without a gate, and their tags are required within the
    // group; only xMotivoIsencao is optional.
    v.g("veicProd", [&] {
      VeicProd& c = p.veicProd;
      v.f(tcStr, "J02", "tpOp", 1, 1, 1, c.tpOp);
      v.f(tcStr, "J03", "chassi", 17, 17, 1, c.chassi);
      v.f(tcStr, "J04", "cCor", 1, 4, 1, c.cCor);
      v.t("J05", "xCor", 1, 40, 1, c.xCor);
      v.f(tcStr, "J06", "pot", 1, 4, 1, c.pot);
      v.f(tcStr, "J07", "cilin", 1, 4, 1, c.cilin);
      v.f(tcStr, "J08", "pesoL", 1, 9, 1, c.pesoL);
      v.f(tcStr, "J09", "pesoB", 1, 9, 1, c.pesoB);
      v.f(tcStr, "J10", "nSerie", 1, 9, 1, c.nSerie);
      v.f(tcStr, "J11", "tpComb", 1, 2, 1, c.tpComb);
      v.f(tcStr, "J12", "nMotor", 1, 21, 1, c.nMotor);
      v.f(tcStr, "J13", "CMT", 1, 9, 1, c.CMT);
      v.f(tcStr, "J14", "dist", 1, 4, 1, c.dist);
      v.f(tcInt, "J16", "anoMod", 4, 4, 1, c.anoMod);
      v.f(tcInt, "J17", "anoFab", 4, 4, 1, c.anoFab);
      v.f(tcStr, "J18", "tpPint", 1, 1, 1, c.tpPint);
      v.f(tcInt, "J19", "tpVeic", 1, 2, 1, c.tpVeic);
      v.f(tcInt, "J20", "espVeic", 1, 1, 1, c.espVeic);
      v.f(tcStr, "J21", "VIN", 1, 1, 1, c.VIN);
      v.f(tcStr, "J22", "condVeic", 1, 1, 1, c.condVeic);
      v.f(tcStr, "J23", "cMod", 1, 6, 1, c.cMod);
      v.f(tcStr, "J24", "cCorDENATRAN", 1, 2, 1, c.cCorDENATRAN);
      v.f(tcInt, "J25", "lota", 1, 3, 1, c.lota);
      v.f(tcStr, "J26", "tpRest", 1, 1, 1, c.tpRest);
    });
    v.l("med", p.med, [&](Med& m) {
      v.f(tcStr, "K01a", "cProdANVISA", 11, 13, 1, m.cProdANVISA);
      v.t("K01b", "xMotivoIsencao", 1, 255, 0, m.xMotivoIsencao);
      v.f(tcDe2, "K06", "vPMC", 1, 15, 1, m.vPMC);
    });
    v.l("arma", p.arma, [&](Arma& a) {
      v.f(tcStr, "L02", "tpArma", 1, 1, 1, a.tpArma);
      v.f(tcStr, "L03", "nSerie", 1, 15, 1, a.nSerie);
      v.f(tcStr, "L04", "nCano", 1, 15, 1, a.nCano);
      v.t("L05", "descr", 1, 256, 1, a.descr);
    });
    // The fuel group is written only when cProdANP is positive. CIDE, encerrante and the origComb
    // list inside it have no gate of their own.
    if (v.when(p.comb.cProdANP > 0))
      v.g("comb", [&] {
        Comb& c = p.comb;
        v.f(tcInt, "LA02", "cProdANP", 9, 9, 1, c.cProdANP);
        v.t("LA03", "descANP", 2, 95, 1, c.descANP);
        v.f(tcDe4, "LA03a", "pGLP", 1, 8, 0, c.pGLP);
        v.f(tcDe4, "LA03b", "pGNn", 1, 8, 0, c.pGNn);
        v.f(tcDe4, "LA03c", "pGNi", 1, 8, 0, c.pGNi);
        v.f(tcDe2, "LA03d", "vPart", 1, 15, 0, c.vPart);
        v.f(tcStr, "LA04", "CODIF", 1, 21, 0, c.CODIF);
        v.f(tcDe4, "LA05", "qTemp", 1, 16, 0, c.qTemp);
        v.f(tcStr, "LA06", "UFCons", 2, 2, 1, c.UFCons);
        v.g("CIDE", [&] {
          v.f(tcDe4, "LA08", "qBCProd", 1, 16, 1, c.CIDE.qBCProd);
          v.f(tcDe4, "LA09", "vAliqProd", 1, 15, 1, c.CIDE.vAliqProd);
          v.f(tcDe2, "LA10", "vCIDE", 1, 15, 1, c.CIDE.vCIDE);
        });
        v.g("encerrante", [&] {
          v.f(tcInt, "LA12", "nBico", 1, 3, 1, c.encerrante.nBico);
          v.f(tcInt, "LA13", "nBomba", 1, 3, 0, c.encerrante.nBomba);
          v.f(tcInt, "LA14", "nTanque", 1, 3, 1, c.encerrante.nTanque);
          v.f(tcDe3, "LA15", "vEncIni", 1, 16, 1, c.encerrante.vEncIni);
          v.f(tcDe3, "LA16", "vEncFin", 1, 16, 1, c.encerrante.vEncFin);
        });
        v.f(tcDe4, "LA17", "pBio", 1, 8, 0, c.pBio);
        v.l("origComb", c.origComb, [&](OrigComb& o) {
          v.f(tcStr, "LA19", "indImport", 1, 1, 1, o.indImport);
          v.f(tcInt, "LA20", "cUFOrig", 2, 2, 1, o.cUFOrig);
          v.f(tcDe4, "LA21", "pOrig", 1, 8, 1, o.pOrig);
        });
      });
    v.f(tcStr, "LB01", "nRECOPI", 20, 20, 0, p.nRECOPI);
  });
}


// --- ICMS and PIS/COFINS: the group's name follows the situation -----------------------------------

inline const char* icmsGrupoDe(const Icms& c, RegimeTributario crt) {
  // Issuers under crtSimplesNacional or crtMEI are described by CSOSN; every other CRT is
  // described by CST.
  if (crt == crtSimplesNacional || crt == crtMEI) {
    switch (c.CSOSN) {
      case csosn101: return "ICMSSN101";
      case csosn201: return "ICMSSN201";
      // Two CSOSN values share ICMSSN202, and any CSOSN not listed falls to ICMSSN102.
      case csosn202: case csosn203: return "ICMSSN202";
      case csosn500: return "ICMSSN500";
      case csosn900: return "ICMSSN900";
      default: return "ICMSSN102";
    }
  }
  switch (c.CST) {
    case cst02: return "ICMS02";
    case cst10: return "ICMS10";
    case cst15: return "ICMS15";
    case cst20: return "ICMS20";
    case cst30: return "ICMS30";
    // Several CSTs share one group, and the CST tag written inside keeps them apart. For example,
    // CST 41 and CST 50 both write ICMS40.
    case cst40: case cst41: case cst45: case cst50: return "ICMS40";
    case cst51: return "ICMS51";
    case cst53: return "ICMS53";
    case cst60: return "ICMS60";
    case cst61: return "ICMS61";
    case cst70: return "ICMS70";
    case cst80: case cst81: case cst90: return "ICMS90";
    // cstPart10/90 and cstRep41/60 are model-only values for the partition and repass groups.
    // icms() rebuilds them from the plain CST when reading.
    case cstPart10: case cstPart90: return "ICMSPart";
    case cstRep41: case cstRep60: return "ICMSST";
    // Any CST not listed above gives ICMS00.
    default: return "ICMS00";
  }
}

template <class V> void icms(V& v, Icms& c, NFe& n) {
  v.g("ICMS", [&] {
    // The body receives the group name, and that name, not the model's CST, decides every tag
    // below. The reader's remapping further down also compares it with ICMSPart and ICMSST.
    v.gChoice(icmsGrupoDe(c, n.emit.CRT), [&](std::string_view g) {
      auto has = [&](std::initializer_list<const char*> names) {
        for (const char* name : names)
          if (g == name) return true;
        return false;
      };
      const bool sn = g.substr(0, 6) == "ICMSSN";
      // orig is optional only in ICMSSN102 and ICMSSN900 and required in every other group.
      v.e("N11", "orig", (g == "ICMSSN102" || g == "ICMSSN900") ? 0 : 1, c.orig, kOrigemMercadoria);
      if (sn) {
        v.e("N12a", "CSOSN", 1, c.CSOSN, kCSOSNIcms);
      } else {
        v.e("N12", "CST", 1, c.CST, kCSTIcms);
        if constexpr (!V::writing) {
          // Under ICMSPart or ICMSST the file holds a plain CST (10/90, 41/60), so the reader maps
          // it to the value icmsGrupoDe expects. For example, ICMSPart with CST 10 becomes
          // cstPart10, which writes ICMSPart again; any other CST there becomes cstPart90.
          if (g == "ICMSPart") c.CST = c.CST == cst10 ? cstPart10 : cstPart90;
          if (g == "ICMSST") c.CST = c.CST == cst41 ? cstRep41 : cstRep60;
        }
      }
      auto fcp = [&] {
        // The FCP trio is written when any of its values is positive. Only ICMS00 leaves vBCFCP
        // out, writing just pFCP and vFCP.
        if (v.when(c.vFCP > Decimal() || c.pFCP > 0 || c.vBCFCP > Decimal())) {
          if (g != "ICMS00") v.f(tcDe2, "N17a", "vBCFCP", 1, 15, 1, c.vBCFCP);
          v.f(v.pct, "N17b", "pFCP", 1, v.pctMax, 1, c.pFCP);
          v.f(tcDe2, "N17c", "vFCP", 1, 15, 1, c.vFCP);
        }
      };
      // proprio writes the operation's own ICMS: modBC with the given occ, then pRedBC before vBC
      // when comReducao is set (ICMS20, ICMS70), then vBC, pICMS and vICMS.
      auto proprio = [&](bool comReducao, int occ) {
        v.e("N13", "modBC", occ, c.modBC, kDeterminacaoBaseIcms);
        if (comReducao) v.f(v.pct, "N14", "pRedBC", 1, v.pctMax, 1, c.pRedBC);
        v.f(tcDe2, "N15", "vBC", 1, 15, 1, c.vBC);
        // ICMS90, ICMSPart and ICMSSN900 instead carry an optional pRedBC after vBC. Their tag
        // order therefore differs from the reduced groups.
        if (has({"ICMS90", "ICMSPart", "ICMSSN900"})) v.f(v.pct, "N14", "pRedBC", 1, v.pctMax, 0, c.pRedBC);
        v.f(v.pct, "N16", "pICMS", 1, v.pctMax, 1, c.pICMS);
        v.f(tcDe2, "N17", "vICMS", 1, 15, 1, c.vICMS);
      };
      auto fcpST = [&] {
        if (v.when(c.vFCPST > Decimal() || c.pFCPST > 0 || c.vBCFCPST > Decimal())) {
          v.f(tcDe2, "N23a", "vBCFCPST", 1, 15, 1, c.vBCFCPST);
          v.f(v.pct, "N23b", "pFCPST", 1, v.pctMax, 1, c.pFCPST);
          v.f(tcDe2, "N23d", "vFCPST", 1, 15, 1, c.vFCPST);
        }
      };
      // st writes the substitution block. pMVAST and pRedBCST are optional, and the FCP-ST trio
      // follows only when one of its values is positive.
      auto st = [&] {
        v.e("N18", "modBCST", 1, c.modBCST, kDeterminacaoBaseIcmsST);
        v.f(v.pct, "N19", "pMVAST", 1, v.pctMax, 0, c.pMVAST);
        v.f(v.pct, "N20", "pRedBCST", 1, v.pctMax, 0, c.pRedBCST);
        v.f(tcDe2, "N21", "vBCST", 1, 15, 1, c.vBCST);
        v.f(v.pct, "N22", "pICMSST", 1, v.pctMax, 1, c.pICMSST);
        v.f(tcDe2, "N23", "vICMSST", 1, 15, 1, c.vICMSST);
        fcpST();
      };
      auto deson = [&] {
        if (v.when(c.vICMSDeson > Decimal())) {
          v.f(tcDe2, "N28a", "vICMSDeson", 1, 15, 1, c.vICMSDeson);
          v.e("N28", "motDesICMS", 1, c.motDesICMS, kMotivoDesoneracaoICMS);
          v.f(tcStr, "N28b", "indDeduzDeson", 1, 1, 0, c.indDeduzDeson);
        }
      };
      auto desonST = [&] {
        if (v.when(c.vICMSSTDeson > Decimal())) {
          v.f(tcDe2, "N33a", "vICMSSTDeson", 1, 15, 1, c.vICMSSTDeson);
          v.e("N33b", "motDesICMSST", 1, c.motDesICMSST, kMotivoDesoneracaoICMS);
        }
      };
      // retido is shared by ICMS60/ICMSSN500 (sempre false) and ICMSST (sempre true). With sempre,
      // the retained group is always written and pST is optional. Without it, the group needs a
      // positive value or forcar938, and pST becomes required.
      auto retido = [&](bool sempre) {
        const bool valor = anyPositive({c.vBCSTRet, c.vICMSSubstituto, c.vICMSSTRet}) || c.pST > 0;
        if (v.when(sempre || valor || v.forcar938)) {
          v.f(tcDe2, "N26", "vBCSTRet", 1, 15, 1, c.vBCSTRet);
          v.f(v.pct, "N26a", "pST", 1, v.pctMax, sempre ? 0 : 1, c.pST);
          v.f(tcDe2, "N26b", "vICMSSubstituto", 1, 15, v.forcar938 ? 1 : 0, c.vICMSSubstituto);
          v.f(tcDe2, "N27", "vICMSSTRet", 1, 15, 1, c.vICMSSTRet);
        }
        // The retained FCP trio needs a positive value of its own. forcar938 forces it only when
        // sempre is false, so ICMSST never gets it from that switch alone.
        if (v.when(anyPositive({c.vBCFCPSTRet, c.vFCPSTRet}) || c.pFCPSTRet > 0 || (!sempre && v.forcar938))) {
          v.f(tcDe2, "N27a", "vBCFCPSTRet", 1, 15, 1, c.vBCFCPSTRet);
          v.f(v.pct, "N27b", "pFCPSTRet", 1, v.pctMax, 1, c.pFCPSTRet);
          v.f(tcDe2, "N27d", "vFCPSTRet", 1, 15, 1, c.vFCPSTRet);
        }
      };
      auto efetivo = [&] {
        // efetivo is written with a positive effective base, value or rate, or with forcar906 on a
        // final-consumer note. All four tags are then required.
        if (v.when(anyPositive({c.vBCEfet, c.vICMSEfet}) || c.pRedBCEfet > 0 || c.pICMSEfet > 0 ||
                   (v.forcar906 && n.ide.indFinal == cfConsumidorFinal))) {
          v.f(v.pct, "N34", "pRedBCEfet", 1, v.pctMax, 1, c.pRedBCEfet);
          v.f(tcDe2, "N35", "vBCEfet", 1, 15, 1, c.vBCEfet);
          v.f(v.pct, "N36", "pICMSEfet", 1, v.pctMax, 1, c.pICMSEfet);
          v.f(tcDe2, "N37", "vICMSEfet", 1, 15, 1, c.vICMSEfet);
        }
      };
      // mono writes one monophase triple (quantity, ad rem rate, value) under the caller's tag
      // names. The quantity is always optional; the other two take occ, which every call here sets
      // to 1.
      auto mono = [&](Decimal& q, double& adRem, Decimal& valor, const char* qt, const char* at, const char* vt, int occ) {
        v.f(tcDe4, "", qt, 1, 15, 0, q);
        v.f(tcDe4, "", at, 1, 8, occ, adRem);
        v.f(tcDe2, "", vt, 1, 15, occ, valor);
      };
      // credSN is written unconditionally by ICMSSN101 and ICMSSN201, and by ICMSSN900 only when a
      // credit is present.
      auto credSN = [&] {
        v.f(v.pct, "N29", "pCredSN", 1, v.pctMax, 1, c.pCredSN);
        v.f(tcDe2, "N30", "vCredICMSSN", 1, 15, 1, c.vCredICMSSN);
      };

      // There is one branch per group name, each in tag order. ICMSSN102 has no branch, so it
      // carries only orig and CSOSN.
      if (g == "ICMS00") { proprio(false, 1); fcp(); }
      else if (g == "ICMS02") { mono(c.qBCMono, c.adRemICMS, c.vICMSMono, "qBCMono", "adRemICMS", "vICMSMono", 1); }
      else if (g == "ICMS10") { proprio(false, 1); fcp(); st(); desonST(); }
      else if (g == "ICMS15") {
        mono(c.qBCMono, c.adRemICMS, c.vICMSMono, "qBCMono", "adRemICMS", "vICMSMono", 1);
        mono(c.qBCMonoReten, c.adRemICMSReten, c.vICMSMonoReten, "qBCMonoReten", "adRemICMSReten", "vICMSMonoReten", 1);
        // The ad rem reduction pair is written only with a positive pRedAdRem, and then both of
        // its tags are required.
        if (v.when(c.pRedAdRem > 0)) {
          v.f(tcDe2, "", "pRedAdRem", 1, 6, 1, c.pRedAdRem);
          v.f(tcStr, "", "motRedAdRem", 1, 1, 1, c.motRedAdRem);
        }
      }
      else if (g == "ICMS20") { proprio(true, 1); fcp(); deson(); }
      else if (g == "ICMS30") { st(); deson(); }
      else if (g == "ICMS40") { deson(); }
      else if (g == "ICMS51") {
        // ICMS51 makes every own-ICMS and deferral tag optional. The deferred FCP trio follows
        // only when one of its values is positive.
        v.e("N13", "modBC", 0, c.modBC, kDeterminacaoBaseIcms);
        v.f(v.pct, "N14", "pRedBC", 1, v.pctMax, 0, c.pRedBC);
        v.f(tcStr, "N14a", "cBenefRBC", 8, 10, 0, c.cBenefRBC);
        v.f(tcDe2, "N15", "vBC", 1, 15, 0, c.vBC);
        v.f(v.pct, "N16", "pICMS", 1, v.pctMax, 0, c.pICMS);
        v.f(tcDe2, "N16a", "vICMSOp", 1, 15, 0, c.vICMSOp);
        v.f(v.pct, "N16b", "pDif", 1, v.pctMax, 0, c.pDif);
        v.f(tcDe2, "N16c", "vICMSDif", 1, 15, 0, c.vICMSDif);
        v.f(tcDe2, "N17", "vICMS", 1, 15, 0, c.vICMS);
        fcp();
        if (v.when(c.pFCPDif > 0 || anyPositive({c.vFCPDif, c.vFCPEfet}))) {
          v.f(v.pct, "N17d", "pFCPDif", 1, v.pctMax, 1, c.pFCPDif);
          v.f(tcDe2, "N17e", "vFCPDif", 1, 15, 1, c.vFCPDif);
          v.f(tcDe2, "N17f", "vFCPEfet", 1, 15, 0, c.vFCPEfet);
        }
      }
      else if (g == "ICMS53") {
        // ICMS53 visits only optional tags, none of them with an id.
        v.f(tcDe4, "", "qBCMono", 1, 15, 0, c.qBCMono);
        v.f(tcDe4, "", "adRemICMS", 1, 8, 0, c.adRemICMS);
        v.f(tcDe2, "", "vICMSMonoOp", 1, 15, 0, c.vICMSMonoOp);
        v.f(v.pct, "", "pDif", 1, v.pctMax, 0, c.pDif);
        v.f(tcDe2, "", "vICMSMonoDif", 1, 15, 0, c.vICMSMonoDif);
        v.f(tcDe2, "", "vICMSMono", 1, 15, 0, c.vICMSMono);
        v.f(tcDe4, "", "qBCMonoDif", 1, 15, 0, c.qBCMonoDif);
        v.f(tcDe4, "", "adRemICMSDif", 1, 8, 0, c.adRemICMSDif);
      }
      else if (g == "ICMS60" || g == "ICMSSN500") { retido(false); efetivo(); }
      else if (g == "ICMS61") { mono(c.qBCMonoRet, c.adRemICMSRet, c.vICMSMonoRet, "qBCMonoRet", "adRemICMSRet", "vICMSMonoRet", 1); }
      else if (g == "ICMS70") { proprio(true, 1); fcp(); st(); deson(); desonST(); }
      else if (g == "ICMS90" || g == "ICMSSN900") {
        // In ICMS90 and ICMSSN900, the own block and the ST block each appear only with a positive
        // value or rate. FCP comes with the own block only in ICMS90.
        if (v.when(anyPositive({c.vBC, c.vICMS}) || c.pICMS > 0)) {
          proprio(false, 1);
          if (g == "ICMS90") fcp();
        }
        if (v.when(anyPositive({c.vBCST, c.vICMSST}) || c.pICMSST > 0)) st();
        // ICMS90 ends with both desoneration blocks; ICMSSN900 instead ends with the SN credit
        // when one is present.
        if (g == "ICMS90") { deson(); desonST(); }
        else if (v.when(c.pCredSN > 0 || c.vCredICMSSN > Decimal())) credSN();
      }
      else if (g == "ICMSPart") {
        // ICMSPart always writes the own and ST blocks, followed by pBCOp and UFST, both required.
        proprio(false, 1);
        st();
        v.f(v.pct, "N25", "pBCOp", 1, v.pctMax, 1, c.pBCOp);
        v.f(tcStr, "N24", "UFST", 2, 2, 1, c.UFST);
      }
      else if (g == "ICMSST") {
        // ICMSST always writes the retained group, then the destination ST base and value, then
        // the effective block when its test passes.
        retido(true);
        v.f(tcDe2, "N31", "vBCSTDest", 1, 15, 1, c.vBCSTDest);
        v.f(tcDe2, "N32", "vICMSSTDest", 1, 15, 1, c.vICMSSTDest);
        efetivo();
      }
      else if (g == "ICMSSN101") { credSN(); }
      else if (g == "ICMSSN201") { st(); credSN(); }
      else if (g == "ICMSSN202") { st(); }
    });
  });
}

// One template serves PIS and COFINS. nome is the outer tag and the stem of the four alternative
// groups, and the CST's code in tabela picks one of them. For example, nome "PIS" with code "06"
// gives PISNT, and with "49" it gives PISOutr.
template <class V, class T, class C, std::size_t N>
void pisCofins(V& v, const char* nome, T& p, C& cst, const EnumCode<C> (&tabela)[N], double& aliquota,
               Decimal& valor, const char* tagAliquota, const char* tagValor) {
  const std::string_view code = codeOf(tabela, cst);
  const std::string base(nome);
  const std::string aliq = base + "Aliq", qtde = base + "Qtde", nt = base + "NT", outr = base + "Outr";
  std::string grupo = outr;
  if (code == "01" || code == "02") grupo = aliq;
  else if (code == "03") grupo = qtde;
  else if (code >= "04" && code <= "09") grupo = nt;
  v.g(nome, [&] {
    v.gChoice(grupo.c_str(), [&](std::string_view g) {
      v.e("Q06", "CST", 1, cst, tabela);
      // porQuantidade chooses between the value-based pair and the quantity-based pair when the
      // group is Outr.
      const bool porQuantidade = p.qBCProd > Decimal() || p.vAliqProd > Decimal();
      const bool outros = g == outr;
      // Aliq always writes vBC and the rate, and Qtde always writes the quantity pair. Outr writes
      // just one of the two when writing, chosen by porQuantidade through when.
      if (g == aliq || (outros && v.when(!porQuantidade))) {
        v.f(tcDe2, "Q07", "vBC", 1, 15, 1, p.vBC);
        v.f(v.pct, "Q08", tagAliquota, 1, v.pctMax, 1, aliquota);
      }
      if (g == qtde || (outros && v.when(porQuantidade))) {
        v.f(tcDe4, "Q10", "qBCProd", 1, 16, 1, p.qBCProd);
        v.f(tcDe4, "Q11", "vAliqProd", 1, 15, 1, p.vAliqProd);
      }
      // NT groups carry only the CST; every other group ends with the tax value.
      if (g != nt) v.f(tcDe2, "Q09", tagValor, 1, 15, 1, valor);
    });
  });
}

// The ST group is written only when a base, quantity, rate or value is positive. Inside, the
// value-based and quantity-based pairs exclude each other when writing, and the indSoma flag is
// optional.
template <class V, class T>
void pisCofinsST(V& v, const char* nome, T& p, double& aliquota, Decimal& valor, const char* tagAliquota,
                 const char* tagValor, std::string& indSoma, const char* tagSoma) {
  const bool porQuantidade = p.qBCProd > Decimal() || p.vAliqProd > Decimal();
  if (!v.when(anyPositive({p.vBC, p.qBCProd, p.vAliqProd, valor}) || aliquota > 0)) return;
  v.g(nome, [&] {
    if (v.when(!porQuantidade)) {
      v.f(tcDe2, "R02", "vBC", 1, 15, 1, p.vBC);
      v.f(v.pct, "R03", tagAliquota, 1, v.pctMax, 1, aliquota);
    }
    if (v.when(porQuantidade)) {
      v.f(tcDe4, "R04", "qBCProd", 1, 16, 1, p.qBCProd);
      v.f(tcDe4, "R05", "vAliqProd", 1, 15, 1, p.vAliqProd);
    }
    v.f(tcDe2, "R06", tagValor, 1, 15, 1, valor);
    v.f(tcStr, "R07", tagSoma, 1, 1, 0, indSoma);
  });
}

template <class V> void pisCofinsItem(V& v, Imposto& im, NFe& n) {
  // On model 55, PIS is always written. On any other model, it is left out when the CST is pis01
  // and every amount and the rate are zero. COFINS below follows the same rule.
  const bool pisInformado = n.ide.mod == 55 || im.PIS.CST != pis01 ||
                            anyPositive({im.PIS.vBC, im.PIS.vPIS, im.PIS.qBCProd}) || im.PIS.pPIS > 0;
  if (v.when(pisInformado))
    pisCofins(v, "PIS", im.PIS, im.PIS.CST, kCSTPis, im.PIS.pPIS, im.PIS.vPIS, "pPIS", "vPIS");
  pisCofinsST(v, "PISST", im.PISST, im.PISST.pPIS, im.PISST.vPIS, "pPIS", "vPIS", im.PISST.indSomaPISST,
              "indSomaPISST");
  const bool cofinsInformado = n.ide.mod == 55 || im.COFINS.CST != cof01 ||
                               anyPositive({im.COFINS.vBC, im.COFINS.vCOFINS, im.COFINS.qBCProd}) ||
                               im.COFINS.pCOFINS > 0;
  if (v.when(cofinsInformado))
    pisCofins(v, "COFINS", im.COFINS, im.COFINS.CST, kCSTCofins, im.COFINS.pCOFINS, im.COFINS.vCOFINS, "pCOFINS",
              "vCOFINS");
  pisCofinsST(v, "COFINSST", im.COFINSST, im.COFINSST.pCOFINS, im.COFINSST.vCOFINS, "pCOFINS", "vCOFINS",
              im.COFINSST.indSomaCOFINSST, "indSomaCOFINSST");
}
// Declared ahead so that imposto can call them; their definitions follow it.
template <class V> void ipi(V& v, Ipi& i);
template <class V> void ibscbs(V& v, IbsCbs& i);

template <class V> void imposto(V& v, NFe& n, Det& d) {
  Imposto& im = d.imposto;
  v.g("imposto", [&] {
    v.f(tcDe2, "M02", "vTotTrib", 1, 15, 0, im.vTotTrib);
    // An item with a cListServ is a service: it gets ISSQN in place of ICMS and II. IPI,
    // PIS/COFINS, ICMSUFDest, IS and IBSCBS do not depend on this.
    const bool servico = !im.ISSQN.cListServ.empty();
    if (v.when(!servico)) icms(v, im.ICMS, n);
    // IPI is visited only on model 55, and ipi() then applies its own filled and taxed tests.
    if (v.when(n.ide.mod == 55)) ipi(v, im.IPI);
    // II is written when any of its four amounts is positive, and then all four are required.
    if (v.when(!servico && anyPositive({im.II.vBC, im.II.vDespAdu, im.II.vII, im.II.vIOF})))
      v.g("II", [&] {
        v.f(tcDe2, "P02", "vBC", 1, 15, 1, im.II.vBC);
        v.f(tcDe2, "P03", "vDespAdu", 1, 15, 1, im.II.vDespAdu);
        v.f(tcDe2, "P04", "vII", 1, 15, 1, im.II.vII);
        v.f(tcDe2, "P05", "vIOF", 1, 15, 1, im.II.vIOF);
      });
    if (v.when(servico))
      v.g("ISSQN", [&] {
        Issqn& s = im.ISSQN;
        v.f(tcDe2, "U02", "vBC", 1, 15, 1, s.vBC);
        v.f(v.pct, "U03", "vAliq", 1, v.pctMax, 1, s.vAliq);
        v.f(tcDe2, "U04", "vISSQN", 1, 15, 1, s.vISSQN);
        v.f(tcInt, "U05", "cMunFG", 7, 7, 1, s.cMunFG);
        v.f(tcStr, "U06", "cListServ", 5, 5, 1, s.cListServ);
        v.f(tcDe2, "U07", "vDeducao", 1, 15, 0, s.vDeducao);
        v.f(tcDe2, "U08", "vOutro", 1, 15, 0, s.vOutro);
        v.f(tcDe2, "U09", "vDescIncond", 1, 15, 0, s.vDescIncond);
        v.f(tcDe2, "U10", "vDescCond", 1, 15, 0, s.vDescCond);
        v.f(tcDe2, "U11", "vISSRet", 1, 15, 0, s.vISSRet);
        v.f(tcInt, "U12", "indISS", 1, 1, 1, s.indISS);
        v.f(tcStr, "U13", "cServico", 1, 20, 0, s.cServico);
        v.f(tcInt, "U14", "cMun", 7, 7, 0, s.cMun);
        v.f(tcInt, "U15", "cPais", 1, 4, 0, s.cPais);
        v.f(tcStr, "U16", "nProcesso", 1, 30, 0, s.nProcesso);
        v.f(tcInt, "U17", "indIncentivo", 1, 1, 1, s.indIncentivo);
      });
    pisCofinsItem(v, im, n);
    // ICMSUFDest is written when any of its four main amounts is positive; its FCP base, FCP rate
    // and FCP value stay optional.
    if (v.when(anyPositive({im.ICMSUFDest.vBCUFDest, im.ICMSUFDest.vICMSUFDest, im.ICMSUFDest.vFCPUFDest,
                            im.ICMSUFDest.vICMSUFRemet})))
      v.g("ICMSUFDest", [&] {
        IcmsUFDest& u = im.ICMSUFDest;
        v.f(tcDe2, "NA03", "vBCUFDest", 1, 15, 1, u.vBCUFDest);
        v.f(tcDe2, "NA04", "vBCFCPUFDest", 1, 15, 0, u.vBCFCPUFDest);
        v.f(v.pct, "NA05", "pFCPUFDest", 1, v.pctMax, 0, u.pFCPUFDest);
        v.f(v.pct, "NA07", "pICMSUFDest", 1, v.pctMax, 1, u.pICMSUFDest);
        v.f(tcDe2, "NA09", "pICMSInter", 1, 5, 1, u.pICMSInter);
        v.f(v.pct, "NA11", "pICMSInterPart", 1, v.pctMax, 1, u.pICMSInterPart);
        v.f(tcDe2, "NA13", "vFCPUFDest", 1, 15, 0, u.vFCPUFDest);
        v.f(tcDe2, "NA15", "vICMSUFDest", 1, 15, 1, u.vICMSUFDest);
        v.f(tcDe2, "NA17", "vICMSUFRemet", 1, 15, 1, u.vICMSUFRemet);
      });
    // IS needs a CSTIS. Its base, rates, unit and value appear only with a positive base or value,
    // and qTrib appears only when uTrib is set.
    if (v.when(!im.IS.CSTIS.empty()))
      v.g("IS", [&] {
        Is& s = im.IS;
        v.f(tcStr, "UB02", "CSTIS", 3, 3, 1, s.CSTIS);
        v.f(tcStr, "UB03", "cClassTribIS", 6, 6, 1, s.cClassTribIS);
        if (v.when(s.vBCIS > Decimal() || s.vIS > Decimal())) {
          v.f(tcDe2, "UB05", "vBCIS", 1, 15, 1, s.vBCIS);
          v.f(tcDe4, "UB06", "pIS", 1, 8, 1, s.pIS);
          v.f(tcDe4, "UB07", "pISEspec", 1, 8, 0, s.pISEspec);
          v.f(tcStr, "UB09", "uTrib", 1, 6, 0, s.uTrib);
          if (v.when(!s.uTrib.empty())) v.f(tcDe4, "UB10", "qTrib", 1, 15, 1, s.qTrib);
          v.f(tcDe2, "UB11", "vIS", 1, 15, 1, s.vIS);
        }
      });
    // IBSCBS is left out when its CST is cstIBSCBSVazio. The same test in total() decides whether
    // IBSCBSTot is required.
    if (v.when(im.IBSCBS.CST != cstIBSCBSVazio)) ibscbs(v, im.IBSCBS);
  });
}

template <class V> void ipi(V& v, Ipi& i) {
  // Only these four CSTs make the item taxed (IPITrib). Any other CST goes to IPINT, which holds
  // only the CST.
  const bool tributado = i.CST == ipi00 || i.CST == ipi49 || i.CST == ipi50 || i.CST == ipi99;
  const bool informado = !i.cEnq.empty() || !i.clEnq.empty() || !i.CNPJProd.empty() ||
                         anyPositive({i.vBC, i.vIPI, i.qUnid, i.vUnid}) || i.pIPI > 0;
  // The group is dropped when nothing is filled, or when the item is not taxed and ipiNaoTributado
  // is off.
  if (!v.when(informado && (tributado || v.ipiNaoTributado))) return;
  v.g("IPI", [&] {
    v.f(tcEsp, "O03", "CNPJProd", 14, 14, 0, i.CNPJProd);
    v.f(tcStr, "O04", "cSelo", 1, 60, 0, i.cSelo);
    v.f(tcInt, "O05", "qSelo", 1, 12, 0, i.qSelo);
    // When writing with an empty cEnq, the visitor gets clEnq in its place, so clEnq's text is
    // written as cEnq. The reader always fills cEnq.
    v.f(tcStr, "O06", "cEnq", 1, 3, 1, v.writing && i.cEnq.empty() ? i.clEnq : i.cEnq);
    v.g(tributado ? "IPITrib" : "IPINT", [&] {
      v.e("O09", "CST", 1, i.CST, kCSTIpi);
      if (v.when(tributado)) {
        // A positive quantity or unit value switches IPITrib to the qUnid/vUnid pair in place of
        // vBC/pIPI; vIPI is written in either case.
        const bool porQuantidade = i.qUnid > Decimal() || i.vUnid > Decimal();
        if (v.when(!porQuantidade)) {
          v.f(tcDe2, "O10", "vBC", 1, 15, 1, i.vBC);
          v.f(v.pct, "O13", "pIPI", 1, v.pctMax, 1, i.pIPI);
        }
        if (v.when(porQuantidade)) {
          v.f(tcDe4, "O11", "qUnid", 1, 16, 1, i.qUnid);
          v.f(tcDe4, "O12", "vUnid", 1, 15, 1, i.vUnid);
        }
        v.f(tcDe2, "O14", "vIPI", 1, 15, 1, i.vIPI);
      }
    });
  });
}

// Shared by gIBSUF, gIBSMun and gCBS. Each of the three subgroups appears only when Informado
// reports it filled, and then all of its tags are required.
template <class V> void gDifDevRed(V& v, GDif& dif, GDevTrib& dev, GRed& red) {
  if (v.when(Informado(dif)))
    v.g("gDif", [&] {
      v.f(tcDe4, "", "pDif", 1, 8, 1, dif.pDif);
      v.f(tcDe2, "", "vDif", 1, 15, 1, dif.vDif);
    });
  if (v.when(Informado(dev))) v.g("gDevTrib", [&] { v.f(tcDe2, "", "vDevTrib", 1, 15, 1, dev.vDevTrib); });
  if (v.when(Informado(red)))
    v.g("gRed", [&] {
      v.f(tcDe4, "", "pRedAliq", 1, 8, 1, red.pRedAliq);
      v.f(tcDe4, "", "pAliqEfet", 1, 8, 1, red.pAliqEfet);
    });
}

template <class V> void credPres(V& v, const char* tag, GCredPres& c) {
  v.g(tag, [&] {
    v.f(tcDe4, "", "pCredPres", 1, 8, 1, c.pCredPres);
    // vCredPres is written only when vCredPresCondSus equals the default Decimal. A suspended
    // credit leaves vCredPres out and keeps just the optional vCredPresCondSus.
    if (v.when(c.vCredPresCondSus == Decimal())) v.f(tcDe2, "", "vCredPres", 1, 15, 1, c.vCredPres);
    v.f(tcDe2, "", "vCredPresCondSus", 1, 15, 0, c.vCredPresCondSus);
  });
}

template <class V> void ibscbs(V& v, IbsCbs& i) {
  v.g("IBSCBS", [&] {
    v.e("UB12", "CST", 1, i.CST, kCSTIBSCBS);
    v.f(tcStr, "UB13", "cClassTrib", 6, 6, 1, i.cClassTrib);
    v.f(tcStr, "UB13a", "indDoacao", 1, 1, 0, i.indDoacao);
    GIBSCBS& g = i.gIBSCBS;
    GIBSCBSMono& m = i.gIBSCBSMono;
    // Each of the four alternative groups below is gated on a different value of grupo, so writing
    // emits at most one of gIBSCBS, gIBSCBSMono, gTransfCred and gAjusteCompet.
    const GrupoIbsCbs grupo = GrupoEscrito(i);
    if (v.when(grupo == GrupoIbsCbs::gIBSCBS))
      v.g("gIBSCBS", [&] {
        v.f(tcDe2, "UB15", "vBC", 1, 15, 1, g.vBC);
        // The state, municipal and CBS subgroups use gr, so they are required once gIBSCBS is
        // written.
        v.gr("gIBSUF", [&] {
          v.f(tcDe4, "UB18", "pIBSUF", 1, 8, 1, g.gIBSUF.pIBSUF);
          gDifDevRed(v, g.gIBSUF.gDif, g.gIBSUF.gDevTrib, g.gIBSUF.gRed);
          v.f(tcDe2, "UB35", "vIBSUF", 1, 15, 1, g.gIBSUF.vIBSUF);
        });
        v.gr("gIBSMun", [&] {
          v.f(tcDe4, "UB37", "pIBSMun", 1, 8, 1, g.gIBSMun.pIBSMun);
          gDifDevRed(v, g.gIBSMun.gDif, g.gIBSMun.gDevTrib, g.gIBSMun.gRed);
          v.f(tcDe2, "UB54", "vIBSMun", 1, 15, 1, g.gIBSMun.vIBSMun);
        });
        v.f(tcDe2, "UB54a", "vIBS", 1, 15, 1, g.vIBS);
        v.gr("gCBS", [&] {
          v.f(tcDe4, "UB56", "pCBS", 1, 8, 1, g.gCBS.pCBS);
          gDifDevRed(v, g.gCBS.gDif, g.gCBS.gDevTrib, g.gCBS.gRed);
          v.f(tcDe2, "UB67", "vCBS", 1, 15, 1, g.gCBS.vCBS);
        });
        // gTribRegular is written only with a CSTReg set, and gTribCompraGov only when Informado
        // reports it filled.
        if (v.when(g.gTribRegular.CSTReg != cstIBSCBSVazio))
          v.g("gTribRegular", [&] {
            GTribRegular& r = g.gTribRegular;
            v.e("UB69", "CSTReg", 1, r.CSTReg, kCSTIBSCBS);
            v.f(tcStr, "UB70", "cClassTribReg", 6, 6, 1, r.cClassTribReg);
            v.f(tcDe4, "UB71", "pAliqEfetRegIBSUF", 1, 8, 1, r.pAliqEfetRegIBSUF);
            v.f(tcDe2, "UB72", "vTribRegIBSUF", 1, 15, 1, r.vTribRegIBSUF);
            v.f(tcDe4, "UB73", "pAliqEfetRegIBSMun", 1, 8, 1, r.pAliqEfetRegIBSMun);
            v.f(tcDe2, "UB74", "vTribRegIBSMun", 1, 15, 1, r.vTribRegIBSMun);
            v.f(tcDe4, "UB75", "pAliqEfetRegCBS", 1, 8, 1, r.pAliqEfetRegCBS);
            v.f(tcDe2, "UB76", "vTribRegCBS", 1, 15, 1, r.vTribRegCBS);
          });
        GTribCompraGov& cg = g.gTribCompraGov;
        if (v.when(Informado(cg)))
          v.g("gTribCompraGov", [&] {
            v.f(tcDe4, "UB82a", "pAliqIBSUF", 1, 8, 1, cg.pAliqIBSUF);
            v.f(tcDe2, "UB82b", "vTribIBSUF", 1, 15, 1, cg.vTribIBSUF);
            v.f(tcDe4, "UB82c", "pAliqIBSMun", 1, 8, 1, cg.pAliqIBSMun);
            v.f(tcDe2, "UB82d", "vTribIBSMun", 1, 15, 1, cg.vTribIBSMun);
            v.f(tcDe4, "UB82e", "pAliqCBS", 1, 8, 1, cg.pAliqCBS);
            v.f(tcDe2, "UB82f", "vTribCBS", 1, 15, 1, cg.vTribCBS);
          });
      });
    if (v.when(grupo == GrupoIbsCbs::gIBSCBSMono))
      v.g("gIBSCBSMono", [&] {
        // Inside gIBSCBSMono, the four monophase subgroups are plain groups, and both item totals
        // after them are required.
        v.g("gMonoPadrao", [&] {
          v.f(tcDe4, "", "qBCMono", 1, 15, 1, m.gMonoPadrao.qBCMono);
          v.f(tcDe4, "", "adRemIBS", 1, 8, 1, m.gMonoPadrao.adRemIBS);
          v.f(tcDe4, "", "adRemCBS", 1, 8, 1, m.gMonoPadrao.adRemCBS);
          v.f(tcDe2, "", "vIBSMono", 1, 15, 1, m.gMonoPadrao.vIBSMono);
          v.f(tcDe2, "", "vCBSMono", 1, 15, 1, m.gMonoPadrao.vCBSMono);
        });
        v.g("gMonoReten", [&] {
          v.f(tcDe4, "", "qBCMonoReten", 1, 15, 1, m.gMonoReten.qBCMonoReten);
          v.f(tcDe4, "", "adRemIBSReten", 1, 8, 1, m.gMonoReten.adRemIBSReten);
          v.f(tcDe2, "", "vIBSMonoReten", 1, 15, 1, m.gMonoReten.vIBSMonoReten);
          v.f(tcDe4, "", "adRemCBSReten", 1, 8, 1, m.gMonoReten.adRemCBSReten);
          v.f(tcDe2, "", "vCBSMonoReten", 1, 15, 1, m.gMonoReten.vCBSMonoReten);
        });
        v.g("gMonoRet", [&] {
          v.f(tcDe4, "", "qBCMonoRet", 1, 15, 1, m.gMonoRet.qBCMonoRet);
          v.f(tcDe4, "", "adRemIBSRet", 1, 8, 1, m.gMonoRet.adRemIBSRet);
          v.f(tcDe2, "", "vIBSMonoRet", 1, 15, 1, m.gMonoRet.vIBSMonoRet);
          v.f(tcDe4, "", "adRemCBSRet", 1, 8, 1, m.gMonoRet.adRemCBSRet);
          v.f(tcDe2, "", "vCBSMonoRet", 1, 15, 1, m.gMonoRet.vCBSMonoRet);
        });
        v.g("gMonoDif", [&] {
          v.f(tcDe4, "", "pDifIBS", 1, 8, 1, m.gMonoDif.pDifIBS);
          v.f(tcDe2, "", "vIBSMonoDif", 1, 15, 1, m.gMonoDif.vIBSMonoDif);
          v.f(tcDe4, "", "pDifCBS", 1, 8, 1, m.gMonoDif.pDifCBS);
          v.f(tcDe2, "", "vCBSMonoDif", 1, 15, 1, m.gMonoDif.vCBSMonoDif);
        });
        v.f(tcDe2, "", "vTotIBSMonoItem", 1, 15, 1, m.vTotIBSMonoItem);
        v.f(tcDe2, "", "vTotCBSMonoItem", 1, 15, 1, m.vTotCBSMonoItem);
      });
    if (v.when(grupo == GrupoIbsCbs::gTransfCred))
      v.g("gTransfCred", [&] {
        v.f(tcDe2, "", "vIBS", 1, 15, 1, i.gTransfCred.vIBS);
        v.f(tcDe2, "", "vCBS", 1, 15, 1, i.gTransfCred.vCBS);
      });
    if (v.when(grupo == GrupoIbsCbs::gAjusteCompet))
      v.g("gAjusteCompet", [&] {
        v.f(tcStr, "", "competApur", 7, 7, 1, i.gAjusteCompet.competApur);
        v.f(tcDe2, "", "vIBS", 1, 15, 1, i.gAjusteCompet.vIBS);
        v.f(tcDe2, "", "vCBS", 1, 15, 1, i.gAjusteCompet.vCBS);
      });
    // gEstornoCred has no gate of its own, and both of its values are required within it.
    v.g("gEstornoCred", [&] {
      v.f(tcDe2, "", "vIBSEstCred", 1, 15, 1, i.gEstornoCred.vIBSEstCred);
      v.f(tcDe2, "", "vCBSEstCred", 1, 15, 1, i.gEstornoCred.vCBSEstCred);
    });
    // gCredPresOper needs a cCredPres, and each of its IBS and CBS credit subgroups needs a
    // positive rate.
    if (v.when(!i.gCredPresOper.cCredPres.empty()))
      v.g("gCredPresOper", [&] {
        GCredPresOper& c = i.gCredPresOper;
        v.f(tcDe2, "", "vBCCredPres", 1, 15, 1, c.vBCCredPres);
        v.f(tcStr, "", "cCredPres", 2, 2, 1, c.cCredPres);
        if (v.when(c.gIBSCredPres.pCredPres > 0)) credPres(v, "gIBSCredPres", c.gIBSCredPres);
        if (v.when(c.gCBSCredPres.pCredPres > 0)) credPres(v, "gCBSCredPres", c.gCBSCredPres);
      });
    if (v.when(TemCredPresIBSZFM(i)))
      v.g("gCredPresIBSZFM", [&] {
        v.f(tcStr, "", "competApur", 7, 7, 1, i.gCredPresIBSZFM.competApur);
        v.f(tcStr, "", "tpCredPresIBSZFM", 1, 1, 1, i.gCredPresIBSZFM.tpCredPresIBSZFM);
        v.f(tcDe2, "", "vCredPresIBSZFM", 1, 15, 1, i.gCredPresIBSZFM.vCredPresIBSZFM);
      });
  });
}

template <class V> void det(V& v, NFe& n) {
  v.l("det", n.det, [&](Det& d) {
    // nItem is visited as an attribute of each det element, before the product group.
    v.attr("nItem", d.nItem);
    prod(v, d.prod);
    imposto(v, n, d);
    // impostoDevol needs a positive return percentage or returned IPI, and its IPI subgroup is
    // then required.
    if (v.when(d.impostoDevol.pDevol > 0 || d.impostoDevol.vIPIDevol > Decimal()))
      v.g("impostoDevol", [&] {
        v.f(tcDe2, "UA02", "pDevol", 1, 6, 1, d.impostoDevol.pDevol);
        v.gr("IPI", [&] { v.f(tcDe2, "UA04", "vIPIDevol", 1, 15, 1, d.impostoDevol.vIPIDevol); });
      });
    v.t("V01", "infAdProd", 1, 500, 0, d.infAdProd);
    v.g("obsItem", [&] {
      // obsItem visits obsCont and then obsFisco through the same body. Each has an xCampo
      // attribute and a required xTexto of up to 60 characters.
      for (auto par : {std::pair{"obsCont", &d.obsItem.obsCont}, std::pair{"obsFisco", &d.obsItem.obsFisco}})
        v.g(par.first, [&] {
          v.attr("xCampo", par.second->xCampo);
          v.t("", "xTexto", 1, 60, 1, par.second->xTexto);
        });
    });
    v.f(tcDe2, "VC01", "vItem", 1, 15, 0, d.vItem);
    // DFeReferenciado requires the 44-character key; the referenced item number is optional.
    v.g("DFeReferenciado", [&] {
      v.f(tcEsp, "", "chaveAcesso", 44, 44, 1, d.DFeReferenciado.chaveAcesso);
      v.f(tcInt, "", "nItem", 1, 3, 0, d.DFeReferenciado.nItem);
    });
  });
}

template <class V> void total(V& v, NFe& n) {
  Total& t = n.total;
  // the FCP and monophasic totals and vIPIDevol came with 4.00; a 3.10 note has no place for them
  const bool v400 = n.infNFe.versao >= 4.0;
  v.g("total", [&] {
    v.gr("ICMSTot", [&] {
      IcmsTot& c = t.ICMSTot;
      v.f(tcDe2, "W03", "vBC", 1, 15, 1, c.vBC);
      v.f(tcDe2, "W04", "vICMS", 1, 15, 1, c.vICMS);
      v.f(tcDe2, "W04a", "vICMSDeson", 1, 15, 1, c.vICMSDeson);
      v.f(tcDe2, "W04c", "vFCPUFDest", 1, 15, 0, c.vFCPUFDest);
      v.f(tcDe2, "W04e", "vICMSUFDest", 1, 15, 0, c.vICMSUFDest);
      v.f(tcDe2, "W04g", "vICMSUFRemet", 1, 15, 0, c.vICMSUFRemet);
      // These gates go through when, so only the writer drops the tags for a note below 4.00. Each
      // tag keeps its place in the tag order.
      if (v.when(v400)) v.f(tcDe2, "W04h", "vFCP", 1, 15, 1, c.vFCP);
      v.f(tcDe2, "W05", "vBCST", 1, 15, 1, c.vBCST);
      v.f(tcDe2, "W06", "vST", 1, 15, 1, c.vST);
      if (v.when(v400)) {
        v.f(tcDe2, "W06a", "vFCPST", 1, 15, 1, c.vFCPST);
        v.f(tcDe2, "W06b", "vFCPSTRet", 1, 15, 1, c.vFCPSTRet);
        v.f(tcDe2, "W06b1", "qBCMono", 1, 15, 0, c.qBCMono);
        v.f(tcDe2, "W06c", "vICMSMono", 1, 15, 0, c.vICMSMono);
        v.f(tcDe2, "W06c1", "qBCMonoReten", 1, 15, 0, c.qBCMonoReten);
        v.f(tcDe2, "W06d", "vICMSMonoReten", 1, 15, 0, c.vICMSMonoReten);
        v.f(tcDe2, "W06d1", "qBCMonoRet", 1, 15, 0, c.qBCMonoRet);
        v.f(tcDe2, "W06e", "vICMSMonoRet", 1, 15, 0, c.vICMSMonoRet);
      }
      v.f(tcDe2, "W07", "vProd", 1, 15, 1, c.vProd);
      v.f(tcDe2, "W08", "vFrete", 1, 15, 1, c.vFrete);
      v.f(tcDe2, "W09", "vSeg", 1, 15, 1, c.vSeg);
      v.f(tcDe2, "W10", "vDesc", 1, 15, 1, c.vDesc);
      v.f(tcDe2, "W11", "vII", 1, 15, 1, c.vII);
      v.f(tcDe2, "W12", "vIPI", 1, 15, 1, c.vIPI);
      if (v.when(v400)) v.f(tcDe2, "W12a", "vIPIDevol", 1, 15, 1, c.vIPIDevol);
      v.f(tcDe2, "W13", "vPIS", 1, 15, 1, c.vPIS);
      v.f(tcDe2, "W14", "vCOFINS", 1, 15, 1, c.vCOFINS);
      v.f(tcDe2, "W15", "vOutro", 1, 15, 1, c.vOutro);
      v.f(tcDe2, "W16", "vNF", 1, 15, 1, c.vNF);
      v.f(tcDe2, "W16a", "vTotTrib", 1, 15, 0, c.vTotTrib);
    });
    // ISSQNtot, retTrib and ISTot are plain groups whose amounts are all optional; dCompet is the
    // only required tag among them.
    v.g("ISSQNtot", [&] {
      IssqnTot& s = t.ISSQNtot;
      v.f(tcDe2, "W18", "vServ", 1, 15, 0, s.vServ);
      v.f(tcDe2, "W19", "vBC", 1, 15, 0, s.vBC);
      v.f(tcDe2, "W20", "vISS", 1, 15, 0, s.vISS);
      v.f(tcDe2, "W21", "vPIS", 1, 15, 0, s.vPIS);
      v.f(tcDe2, "W22", "vCOFINS", 1, 15, 0, s.vCOFINS);
      v.f(tcDat, "W22a", "dCompet", 10, 10, 1, s.dCompet);
      v.f(tcDe2, "W22b", "vDeducao", 1, 15, 0, s.vDeducao);
      v.f(tcDe2, "W22c", "vOutro", 1, 15, 0, s.vOutro);
      v.f(tcDe2, "W22d", "vDescIncond", 1, 15, 0, s.vDescIncond);
      v.f(tcDe2, "W22e", "vDescCond", 1, 15, 0, s.vDescCond);
      v.f(tcDe2, "W22f", "vISSRet", 1, 15, 0, s.vISSRet);
      v.f(tcInt, "W22g", "cRegTrib", 1, 1, 0, s.cRegTrib);
    });
    v.g("retTrib", [&] {
      RetTrib& r = t.retTrib;
      v.f(tcDe2, "W24", "vRetPIS", 1, 15, 0, r.vRetPIS);
      v.f(tcDe2, "W25", "vRetCOFINS", 1, 15, 0, r.vRetCOFINS);
      v.f(tcDe2, "W26", "vRetCSLL", 1, 15, 0, r.vRetCSLL);
      v.f(tcDe2, "W27", "vBCIRRF", 1, 15, 0, r.vBCIRRF);
      v.f(tcDe2, "W28", "vIRRF", 1, 15, 0, r.vIRRF);
      v.f(tcDe2, "W29", "vBCRetPrev", 1, 15, 0, r.vBCRetPrev);
      v.f(tcDe2, "W30", "vRetPrev", 1, 15, 0, r.vRetPrev);
    });
    v.g("ISTot", [&] { v.f(tcDe2, "W31", "vIS", 1, 15, 0, t.ISTot); });
    // The IBSCBSTot body is built once and passed to either gr or g below, so both branches visit
    // the same tags.
    const auto ibsCbsTot = [&] {
      IbsCbsTot& b = t.IBSCBSTot;
      v.f(tcDe2, "W34", "vBCIBSCBS", 1, 15, 1, b.vBCIBSCBS);
      v.g("gIBS", [&] {
        v.gr("gIBSUF", [&] {
          v.f(tcDe2, "", "vDif", 1, 15, 1, b.gIBS.gIBSUF.vDif);
          v.f(tcDe2, "", "vDevTrib", 1, 15, 1, b.gIBS.gIBSUF.vDevTrib);
          v.f(tcDe2, "", "vIBSUF", 1, 15, 1, b.gIBS.gIBSUF.vIBSUF);
        });
        v.gr("gIBSMun", [&] {
          v.f(tcDe2, "", "vDif", 1, 15, 1, b.gIBS.gIBSMun.vDif);
          v.f(tcDe2, "", "vDevTrib", 1, 15, 1, b.gIBS.gIBSMun.vDevTrib);
          v.f(tcDe2, "", "vIBSMun", 1, 15, 1, b.gIBS.gIBSMun.vIBSMun);
        });
        v.f(tcDe2, "", "vIBS", 1, 15, 1, b.gIBS.vIBS);
        v.f(tcDe2, "", "vCredPres", 1, 15, 1, b.gIBS.vCredPres);
        v.f(tcDe2, "", "vCredPresCondSus", 1, 15, 1, b.gIBS.vCredPresCondSus);
      });
      v.gr("gCBS", [&] {
        v.f(tcDe2, "", "vDif", 1, 15, 1, b.gCBS.vDif);
        v.f(tcDe2, "", "vDevTrib", 1, 15, 1, b.gCBS.vDevTrib);
        v.f(tcDe2, "", "vCBS", 1, 15, 1, b.gCBS.vCBS);
        v.f(tcDe2, "", "vCredPres", 1, 15, 1, b.gCBS.vCredPres);
        v.f(tcDe2, "", "vCredPresCondSus", 1, 15, 1, b.gCBS.vCredPresCondSus);
      });
      v.g("gMono", [&] {
        v.f(tcDe2, "", "vIBSMono", 1, 15, 1, b.gMono.vIBSMono);
        v.f(tcDe2, "", "vCBSMono", 1, 15, 1, b.gMono.vCBSMono);
        v.f(tcDe2, "", "vIBSMonoReten", 1, 15, 1, b.gMono.vIBSMonoReten);
        v.f(tcDe2, "", "vCBSMonoReten", 1, 15, 1, b.gMono.vCBSMonoReten);
        v.f(tcDe2, "", "vIBSMonoRet", 1, 15, 1, b.gMono.vIBSMonoRet);
        v.f(tcDe2, "", "vCBSMonoRet", 1, 15, 1, b.gMono.vCBSMonoRet);
      });
      v.g("gEstornoCred", [&] {
        v.f(tcDe2, "", "vIBSEstCred", 1, 15, 1, b.gEstornoCred.vIBSEstCred);
        v.f(tcDe2, "", "vCBSEstCred", 1, 15, 1, b.gEstornoCred.vCBSEstCred);
      });
    };
    // Items that carry IBS/CBS need the totals group even when every amount is zero: the authority
    // rejects the note without it (1119).
    const bool itensComIbsCbs =
        std::any_of(n.det.begin(), n.det.end(), [](const Det& d) { return d.imposto.IBSCBS.CST != cstIBSCBSVazio; });
    // With no IBS/CBS item, the same body goes through the plain g instead of gr.
    if (v.when(itensComIbsCbs)) v.gr("IBSCBSTot", ibsCbsTot);
    else v.g("IBSCBSTot", ibsCbsTot);
    v.f(tcDe2, "W60", "vNFTot", 1, 15, 0, t.vNFTot);
  });
}

// Shared by veicTransp and each reboque: the plate is required, while the state and RNTC are
// optional.
template <class V> void veiculo(V& v, Veiculo& c) {
  v.f(tcStr, "X19", "placa", 7, 7, 1, c.placa);
  v.f(tcStr, "X20", "UF", 2, 2, 0, c.UF);
  v.f(tcStr, "X21", "RNTC", 1, 20, 0, c.RNTC);
}

template <class V> void transp(V& v, Transp& t) {
  v.g("transp", [&] {
    v.e("X02", "modFrete", 1, t.modFrete, kModFrete);
    v.g("transporta", [&] {
      // The carrier's document is optional here (occ 0), unlike the issuer's and the recipient's.
      v.doc("X04", 0, t.transporta.CNPJCPF, true);
      v.t("X06", "xNome", 2, 60, 0, t.transporta.xNome);
      v.f(tcStr, "X07", "IE", 2, 14, 0, t.transporta.IE);
      v.t("X08", "xEnder", 1, 60, 0, t.transporta.xEnder);
      v.t("X09", "xMun", 1, 60, 0, t.transporta.xMun);
      v.f(tcStr, "X10", "UF", 2, 2, 0, t.transporta.UF);
    });
    // Every retTransp tag is required once the group is written, and the rate uses the note's
    // percentage format.
    v.g("retTransp", [&] {
      RetTransp& r = t.retTransp;
      v.f(tcDe2, "X12", "vServ", 1, 15, 1, r.vServ);
      v.f(tcDe2, "X13", "vBCRet", 1, 15, 1, r.vBCRet);
      v.f(v.pct, "X14", "pICMSRet", 1, v.pctMax, 1, r.pICMSRet);
      v.f(tcDe2, "X15", "vICMSRet", 1, 15, 1, r.vICMSRet);
      v.f(tcEsp, "X16", "CFOP", 4, 4, 1, r.CFOP);
      v.f(tcInt, "X17", "cMunFG", 7, 7, 1, r.cMunFG);
    });
    v.g("veicTransp", [&] { veiculo(v, t.veicTransp); });
    v.l("reboque", t.reboque, [&](Veiculo& r) { veiculo(v, r); });
    v.f(tcStr, "X25a", "vagao", 1, 20, 0, t.vagao);
    v.f(tcStr, "X25b", "balsa", 1, 20, 0, t.balsa);
    // Each vol carries its own list of lacres, and each lacre requires nLacre.
    v.l("vol", t.vol, [&](Vol& o) {
      v.f(tcInt, "X27", "qVol", 1, 15, 0, o.qVol);
      v.t("X28", "esp", 1, 60, 0, o.esp);
      v.t("X29", "marca", 1, 60, 0, o.marca);
      v.t("X30", "nVol", 1, 60, 0, o.nVol);
      v.f(tcDe3, "X31", "pesoL", 1, 15, 0, o.pesoL);
      v.f(tcDe3, "X32", "pesoB", 1, 15, 0, o.pesoB);
      v.l("lacres", o.lacres, [&](Lacre& l) { v.f(tcStr, "X34", "nLacre", 1, 60, 1, l.nLacre); });
    });
  });
}

template <class V> void cobr(V& v, NFe& n) {
  Cobr& c = n.cobr;
  v.g("cobr", [&] {
    // fat appears only with a number or a positive amount. The dup entries follow regardless, each
    // one requiring vDup.
    const bool fat = !c.fat.nFat.empty() || anyPositive({c.fat.vOrig, c.fat.vDesc, c.fat.vLiq});
    if (v.when(fat)) {
      // fatObrigatorio turns the three amounts of fat from optional to required.
      const int occ = v.fatObrigatorio ? 1 : 0;
      v.g("fat", [&] {
        // optional in the schema and never empty: an absent number is left out, whatever the option
        v.f(tcStr, "Y03", "nFat", 1, 60, 0, c.fat.nFat);
        v.f(tcDe2, "Y04", "vOrig", 1, 15, occ, c.fat.vOrig);
        v.f(tcDe2, "Y05", "vDesc", 1, 15, occ, c.fat.vDesc);
        v.f(tcDe2, "Y06", "vLiq", 1, 15, occ, c.fat.vLiq);
      });
    }
    v.l("dup", c.dup, [&](Dup& d) {
      v.f(tcStr, "Y08", "nDup", 1, 60, 0, d.nDup);
      v.f(tcDat, "Y09", "dVenc", 10, 10, 0, d.dVenc);
      v.f(tcDe2, "Y10", "vDup", 1, 15, 1, d.vDup);
    });
  });
}

template <class V> void detPag(V& v, DetPag& p) {
  // indPag sits here, once per payment; ide carries it only for notes below 4.00.
  v.e("YA01b", "indPag", 0, p.indPag, kIndPag);
  v.e("YA02", "tPag", 1, p.tPag, kFormaPagamento);
  v.t("YA02a", "xPag", 2, 60, 0, p.xPag);
  v.f(tcDe2, "YA03", "vPag", 1, 15, 1, p.vPag);
  v.f(tcDat, "YA03a", "dPag", 10, 10, 0, p.dPag);
  // CNPJPag and UFPag come as a pair, both required, and only when CNPJPag is filled.
  if (v.when(!p.CNPJPag.empty())) {
    v.f(tcEsp, "YA03b", "CNPJPag", 14, 14, 1, p.CNPJPag);
    v.f(tcStr, "YA03c", "UFPag", 2, 2, 1, p.UFPag);
  }
  // The card group needs a tpIntegra other than tiNaoInformado; its CNPJ, flag, authorization,
  // receiver and terminal tags are optional.
  if (v.when(p.card.tpIntegra != tiNaoInformado))
    v.g("card", [&] {
      v.e("YA04a", "tpIntegra", 1, p.card.tpIntegra, kTpIntegra);
      v.f(tcEsp, "YA05", "CNPJ", 14, 14, 0, p.card.CNPJ);
      v.e("YA06", "tBand", 0, p.card.tBand, kBandeiraCartao);
      v.f(tcStr, "YA07", "cAut", 1, 128, 0, p.card.cAut);
      v.f(tcEsp, "YA07a", "CNPJReceb", 14, 14, 0, p.card.CNPJReceb);
      v.f(tcStr, "YA07b", "idTermPag", 1, 40, 0, p.card.idTermPag);
    });
}

template <class V> void pag(V& v, NFe& n) {
  // From 4.00, one pag group wraps every detPag and an optional vTroco. The version test reads
  // versao directly, so the reader takes the same branch; below 4.00, a model 55 note gets no
  // payment tags.
  if (n.infNFe.versao >= 4.0) {
    v.g("pag", [&] {
      v.l("detPag", n.pag.detPag, [&](DetPag& p) { detPag(v, p); });
      v.f(tcDe2, "YA09", "vTroco", 1, 15, 0, n.pag.vTroco);
    });
  } else if (v.when(n.ide.mod != 55)) {
    // before 4.00 one pag group per payment, without detPag
    v.l("pag", n.pag.detPag, [&](DetPag& p) { detPag(v, p); });
  }
}

template <class V> void infAdic(V& v, InfAdic& a) {
  v.g("infAdic", [&] {
    v.t("Z02", "infAdFisco", 1, 2000, 0, a.infAdFisco);
    v.t("Z03", "infCpl", 1, 5000, 0, a.infCpl);
    // obsCont entries come before obsFisco entries, and each carries its field name as the xCampo
    // attribute.
    for (auto par : {std::pair{"obsCont", &a.obsCont}, std::pair{"obsFisco", &a.obsFisco}})
      v.l(par.first, *par.second, [&](ObsCampo& o) {
        v.attr("xCampo", o.xCampo);
        v.t("Z06", "xTexto", 1, 60, 1, o.xTexto);
      });
    v.l("procRef", a.procRef, [&](ProcRef& p) {
      v.f(tcStr, "Z11", "nProc", 1, 60, 1, p.nProc);
      v.f(tcStr, "Z12", "indProc", 1, 1, 1, p.indProc);
      v.f(tcStr, "Z13", "tpAto", 2, 2, 0, p.tpAto);
    });
  });
}

template <class V> void finais(V& v, NFe& n) {
  // exporta, compra, cana and agropecuario are plain groups visited in every note; infRespTec is
  // the only gated group here.
  v.g("exporta", [&] {
    v.f(tcStr, "ZA02", "UFSaidaPais", 2, 2, 1, n.exporta.UFSaidaPais);
    v.t("ZA03", "xLocExporta", 1, 60, 1, n.exporta.xLocExporta);
    v.t("ZA04", "xLocDespacho", 1, 60, 0, n.exporta.xLocDespacho);
  });
  v.g("compra", [&] {
    v.f(tcStr, "ZB02", "xNEmp", 1, 22, 0, n.compra.xNEmp);
    v.f(tcStr, "ZB03", "xPed", 1, 60, 0, n.compra.xPed);
    v.f(tcStr, "ZB04", "xCont", 1, 60, 0, n.compra.xCont);
  });
  v.g("cana", [&] {
    Cana& c = n.cana;
    v.f(tcStr, "ZC02", "safra", 4, 9, 1, c.safra);
    v.f(tcStr, "ZC03", "ref", 7, 7, 1, c.ref);
    // forDia entries carry the day as an attribute and a tcDe10 quantity, the same format as the
    // monthly, previous and general totals after the list.
    v.l("forDia", c.forDia, [&](ForDia& f) {
      v.attr("dia", f.dia);
      v.f(tcDe10, "ZC06", "qtde", 1, 21, 1, f.qtde);
    });
    v.f(tcDe10, "ZC07", "qTotMes", 1, 21, 1, c.qTotMes);
    v.f(tcDe10, "ZC08", "qTotAnt", 1, 21, 1, c.qTotAnt);
    v.f(tcDe10, "ZC09", "qTotGer", 1, 21, 1, c.qTotGer);
    v.l("deduc", c.deduc, [&](Deduc& d) {
      v.t("ZC11", "xDed", 1, 60, 1, d.xDed);
      v.f(tcDe2, "ZC12", "vDed", 1, 15, 1, d.vDed);
    });
    v.f(tcDe2, "ZC13", "vFor", 1, 15, 1, c.vFor);
    v.f(tcDe2, "ZC14", "vTotDed", 1, 15, 1, c.vTotDed);
    v.f(tcDe2, "ZC15", "vLiqFor", 1, 15, 1, c.vLiqFor);
  });
  // The technical-contact group exists only from 4.00 and only with a CNPJ; its four contact tags
  // are then required.
  if (v.when(n.infNFe.versao >= 4.0 && !n.infRespTec.CNPJ.empty()))
    v.g("infRespTec", [&] {
      v.f(tcEsp, "ZD02", "CNPJ", 14, 14, 1, n.infRespTec.CNPJ);
      v.t("ZD04", "xContato", 2, 60, 1, n.infRespTec.xContato);
      v.f(tcStr, "ZD05", "email", 6, 60, 1, n.infRespTec.email);
      v.f(tcEsp, "ZD06", "fone", 6, 14, 1, n.infRespTec.fone);
      // What follows the contact tags is left to the visitor's csrt, which receives the whole note
      // rather than one field.
      v.csrt(n);
    });
  v.g("agropecuario", [&] {
    v.l("defensivo", n.agropecuario.defensivo, [&](Defensivo& d) {
      v.f(tcStr, "ZF04", "nReceituario", 1, 30, 1, d.nReceituario);
      v.f(tcEsp, "ZF05", "CPFRespTec", 11, 11, 1, d.CPFRespTec);
    });
    v.g("guiaTransito", [&] {
      GuiaTransito& g = n.agropecuario.guiaTransito;
      v.f(tcStr, "ZF07", "tpGuia", 1, 1, 1, g.tpGuia);
      v.f(tcStr, "ZF08", "UFGuia", 2, 2, 1, g.UFGuia);
      v.f(tcStr, "ZF09", "serieGuia", 1, 9, 0, g.serieGuia);
      v.f(tcStr, "ZF10", "nGuia", 1, 9, 1, g.nGuia);
    });
  });
}

// Everything inside infNFe, in the layout's order.
template <class V> void infNFe(V& v, NFe& n) {
  // The call order here is the tag order of infNFe, so moving a call moves its group in the
  // document the writer produces.
  ide(v, n);
  emit(v, n.emit);
  avulsa(v, n.avulsa);
  // semDestinatario holds only for model 65 with no CNPJ/CPF, no idEstrangeiro, and a UF and cPais
  // that are not foreign. For example, model 65 with empty CNPJCPF and idEstrangeiro, UF "SP" and
  // a cPais that PaisEstrangeiro rejects leaves dest out. The same note with UF "EX" keeps dest.
  const bool semDestinatario = n.ide.mod == 65 && n.dest.CNPJCPF.empty() && n.dest.idEstrangeiro.empty() &&
                               n.dest.enderDest.UF != kUFExterior && !PaisEstrangeiro(n.dest.enderDest.cPais);
  if (v.when(!semDestinatario)) dest(v, n.dest);
  v.g("retirada", [&] { local(v, n.retirada); });
  v.g("entrega", [&] { local(v, n.entrega); });
  // Each autXML entry holds only a required CNPJ/CPF.
  v.l("autXML", n.autXML, [&](AutXML& a) { v.doc("GA02", 1, a.CNPJCPF, true); });
  det(v, n);
  total(v, n);
  transp(v, n.transp);
  cobr(v, n);
  pag(v, n);
  // infIntermed is a plain group, and its CNPJ and idCadIntTran are required within it.
  v.g("infIntermed", [&] {
    v.f(tcEsp, "YB02", "CNPJ", 14, 14, 1, n.infIntermed.CNPJ);
    v.f(tcStr, "YB03", "idCadIntTran", 2, 60, 1, n.infIntermed.idCadIntTran);
  });
  infAdic(v, n.infAdic);
  finais(v, n);
}

} // namespace pravex::layout
