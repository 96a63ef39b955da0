#include "engine/key/ChaveContingenciaNFe.h"

#include "engine/key/ChaveAcesso.h"

#include <cstdlib>

namespace pravex {

std::string GerarChaveContingencia(const NFe& nfe) {
  DadosChaveContingencia d;
  d.UFDestinatario = nfe.dest.enderDest.UF;
  d.cMunDestinatario = nfe.dest.enderDest.cMun;
  d.cMunEmitente = nfe.emit.enderEmit.cMun;
  d.saida = nfe.ide.tpNF == tnSaida;
  d.tpEmisCodigo = std::atoi(std::string(codeOf(kTpEmis, nfe.ide.tpEmis)).c_str());
  d.CNPJCPFDestinatario = nfe.dest.CNPJCPF;
  d.vNF = nfe.total.ICMSTot.vNF;
  d.vICMS = nfe.total.ICMSTot.vICMS;
  d.vST = nfe.total.ICMSTot.vST;
  d.dEmi = nfe.ide.dEmi;
  return GerarChaveContingencia(d);
}

} // namespace pravex
