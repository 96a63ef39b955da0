#include "engine/key/ChaveContingenciaNFe.h"

#include "engine/key/ChaveAcesso.h"

#include <cstdlib>

namespace pravex {

std::string GerarChaveContingencia(const NFe& nfe) {
  DadosChaveContingencia d;
  // a recipient abroad is "EX" as the note writes it, whatever state the ERP keeps for it
  d.UFDestinatario = PaisEstrangeiro(nfe.dest.enderDest.cPais) ? "EX" : nfe.dest.enderDest.UF;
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
