/*
 * Decides from the values an item holds which IBS/CBS groups get written. A group counts as
 * present when any of its amounts or rates is above zero or its text is set.
 */
#include "engine/model/GruposIbsCbs.h"

namespace pravex {

// The checks run in order, so an item with both monophase and transfer amounts is written as
// gIBSCBSMono. gMonoDif values alone do not select it.
GrupoIbsCbs GrupoEscrito(const IbsCbs& i) {
  if (i.CST == cstIBSCBSVazio) return GrupoIbsCbs::Nenhum;
  const GIBSCBSMono& m = i.gIBSCBSMono;
  for (Decimal v :
       {m.vTotIBSMonoItem, m.vTotCBSMonoItem, m.gMonoPadrao.qBCMono, m.gMonoReten.qBCMonoReten, m.gMonoRet.qBCMonoRet})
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
bool TemCredPresIBSZFM(const IbsCbs& i) {
  return i.gCredPresOper.cCredPres.empty() && !i.gCredPresIBSZFM.tpCredPresIBSZFM.empty();
}

} // namespace pravex
