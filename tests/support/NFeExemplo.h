/*
 * Builds NF-e, event and disablement XML texts from string literals with fixed values. Only
 * NFeExemplo varies: it repeats one item block per count and derives the note total from that
 * count. The NF-e and the event both carry kChave, so they refer to the same note.
 */
#pragma once
// Plain NF-e texts for the signature tests and benchmarks: the layout's shape, not a composed note.
#include <string>

namespace pravex::teste {

inline constexpr const char* kChave = "35240112345678000195550010000000011000000019";

// An NFe of `itens` items, issuer `cnpjEmitente`, without declaration and without signature.
inline std::string NFeExemplo(int itens = 2, const std::string& cnpjEmitente = "12345678000195") {
  // The Id is "NFe" followed by kChave. The issuer address holds accented letters and an escaped
  // ampersand, so whoever serializes or signs this text meets both.
  std::string x = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe" + std::string(kChave) +
                  "\" versao=\"4.00\"><ide><cUF>35</cUF><cNF>00000001</cNF><natOp>VENDA</natOp><mod>55</mod>"
                  "<serie>1</serie><nNF>1</nNF><dhEmi>2024-01-15T10:00:00-03:00</dhEmi><tpNF>1</tpNF></ide>"
                  "<emit><CNPJ>" + cnpjEmitente + "</CNPJ><xNome>EMPRESA DEMO LTDA</xNome>"
                  "<enderEmit><xLgr>RUA AÇAÍ &amp; CIA</xLgr><nro>SEM NUMERO</nro></enderEmit></emit>";
  // Every item is identical except its number: vProd 10.00 with ICMS 18% giving 1.80.
  for (int i = 1; i <= itens; ++i) {
    const std::string n = std::to_string(i);
    x += "<det nItem=\"" + n + "\"><prod><cProd>" + n + "</cProd><xProd>PRODUTO DE TESTE " + n +
         "</xProd><NCM>61091000</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>10.00</vUnCom>"
         "<vProd>10.00</vProd></prod><imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST><vBC>10.00</vBC>"
         "<pICMS>18.00</pICMS><vICMS>1.80</vICMS></ICMS00></ICMS></imposto></det>";
  }
  // vNF is itens × 10 with ".00" appended: 2 items give "20.00", and 0 items give no det and
  // "0.00".
  x += "<total><ICMSTot><vNF>" + std::to_string(itens * 10) + ".00</vNF></ICMSTot></total>"
       "<infAdic><infCpl>NOTA DE TESTE</infCpl></infAdic></infNFe></NFe>";
  return x;
}

inline std::string EventoExemplo() {
  // The Id starts with the event type repeated from tpEvento and ends with "01", in step with
  // nSeqEvento 1. chNFe repeats the same key.
  return std::string("<evento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><infEvento Id=\"ID110111") +
         kChave + "01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>12345678000195</CNPJ><chNFe>" + kChave +
         "</chNFe><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento><detEvento versao=\"1.00\">"
         "<descEvento>Cancelamento</descEvento><nProt>135240000000001</nProt><xJust>Justificativa de teste</xJust>"
         "</detEvento></infEvento></evento>";
}

// Fully fixed text; it takes no parameter and shares no value with kChave.
inline std::string InutilizacaoExemplo() {
  return "<inutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><infInut "
         "Id=\"ID35241234567800019555001000000010000000010\"><tpAmb>2</tpAmb><xServ>INUTILIZAR</xServ>"
         "<cUF>35</cUF><ano>24</ano><CNPJ>12345678000195</CNPJ><mod>55</mod><serie>1</serie>"
         "<nNFIni>10</nNFIni><nNFFin>10</nNFFin><xJust>Justificativa de teste</xJust></infInut></inutNFe>";
}

} // namespace pravex::teste
