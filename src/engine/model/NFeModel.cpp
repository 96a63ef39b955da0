#include "engine/model/NFeModel.h"

namespace pravex {

namespace {

template <typename E, std::size_t N>
E strToEnum(const EnumCode<E> (&table)[N], std::string_view text, const char* typeName) {
  E value{};
  if (text.empty() || !valueOf(table, text, value))
    throw EDFeException(std::string("Valor string inválido para ") + typeName + ": " + std::string(text));
  return value;
}

} // namespace

TpOperGov StrToTpOperGov(std::string_view text) { return strToEnum(kTpOperGov, text, "TtpOperGov"); }

CSTIBSCBS StrToCSTIBSCBS(std::string_view text) { return strToEnum(kCSTIBSCBS, text, "TCSTIBSCBS"); }

GrupoIbsCbs GrupoEscrito(const IbsCbs& i) {
  if (i.CST == cstIBSCBSVazio) return GrupoIbsCbs::Nenhum;
  const GIBSCBSMono& m = i.gIBSCBSMono;
  for (Decimal v : {m.vTotIBSMonoItem, m.vTotCBSMonoItem, m.gMonoPadrao.qBCMono, m.gMonoReten.qBCMonoReten,
                    m.gMonoRet.qBCMonoRet})
    if (v > Decimal()) return GrupoIbsCbs::gIBSCBSMono;
  if (i.gTransfCred.vIBS > Decimal() || i.gTransfCred.vCBS > Decimal()) return GrupoIbsCbs::gTransfCred;
  if (!i.gAjusteCompet.competApur.empty()) return GrupoIbsCbs::gAjusteCompet;
  return GrupoIbsCbs::gIBSCBS;
}

bool Informado(const GDif& g) { return g.pDif > 0 || g.vDif > Decimal(); }
bool Informado(const GDevTrib& g) { return g.vDevTrib > Decimal(); }
bool Informado(const GRed& g) { return g.pRedAliq > 0 || g.pAliqEfet > 0; }
bool Informado(const GTribCompraGov& g) {
  return g.pAliqIBSUF > 0 || g.pAliqIBSMun > 0 || g.pAliqCBS > 0 || g.vTribIBSUF > Decimal() ||
         g.vTribIBSMun > Decimal() || g.vTribCBS > Decimal();
}
bool Informado(const GEstornoCred& g) { return !g.vIBSEstCred.isZero() || !g.vCBSEstCred.isZero(); }
bool TemCredPresIBSZFM(const IbsCbs& i) {
  return i.gCredPresOper.cCredPres.empty() && !i.gCredPresIBSZFM.tpCredPresIBSZFM.empty();
}

void AplicarPadroesNovaNFe(NFe& nfe, int modelo, double versao, TpAmb tpAmb, TpEmis tpEmis) {
  nfe.ide.tpNF = tnSaida;
  nfe.ide.indPag = ipVista;
  nfe.ide.verProc = "NFeEngine";
  nfe.emit.enderEmit.cPais = 1058;
  nfe.emit.enderEmit.xPais = "BRASIL";
  nfe.emit.enderEmit.nro = "SEM NUMERO";
  nfe.dest.enderDest.cPais = 1058;
  nfe.dest.enderDest.xPais = "BRASIL";
  nfe.ide.mod = modelo;
  nfe.infNFe.versao = versao;
  nfe.ide.tpAmb = tpAmb;
  nfe.ide.tpEmis = tpEmis;
}

} // namespace pravex
