/*
 * Parses ERP texts into enum members through the code tables, and fills a new document with fixed
 * defaults.
 */
#include "engine/model/NFeModel.h"

namespace pravex {

namespace {

template <typename E, std::size_t N>
E strToEnum(const EnumCode<E> (&table)[N], std::string_view text, const char* typeName) {
  E value{};
  // An empty text is refused before the lookup. Several tables hold a member with an empty code,
  // such as togNenhum, that valueOf would otherwise return.
  if (text.empty() || !valueOf(table, text, value))
    throw EDFeException(std::string("Valor string inválido para ") + typeName + ": " + std::string(text));
  return value;
}

} // namespace

TpOperGov StrToTpOperGov(std::string_view text) { return strToEnum(kTpOperGov, text, "TtpOperGov"); }

CSTIBSCBS StrToCSTIBSCBS(std::string_view text) { return strToEnum(kCSTIBSCBS, text, "TCSTIBSCBS"); }

// Sets only these fields; every other field keeps what the caller or the struct defaults left in
// it.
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
