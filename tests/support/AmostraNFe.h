/*
 * Builds sample NF-e XML as strings: one item of 10.00 with fixed taxes is repeated for the
 * requested count, the totals are scaled by the same count and formatted from centavos, and the
 * result can be wrapped with an authorization protocol. Only the item count and the access key
 * vary; the key supplies the Id, cNF, cDV and the signature's Reference URI, while nNF and every
 * other field stay fixed. The returned note has no XML declaration.
 */
#pragma once
// A schema-valid NF-e 4.00 (model 55, homologation) with any number of items, for tests and benchmarks.
// The signature carries placeholder values: the schema checks its form, not its mathematics.
#include <string>

namespace pravex::teste {

inline std::string ItemAmostra(int n) {
  // n is used as nItem and cProd and in the product name; each item carries 10.00 of product, ICMS
  // 1.80, PIS 0.17 and COFINS 0.76.
  const std::string num = std::to_string(n);
  return "<det nItem=\"" + num + "\"><prod><cProd>" + num + "</cProd><cEAN>SEM GTIN</cEAN>"
         "<xProd>PRODUTO DE TESTE " + num + "</xProd><NCM>94036000</NCM><CFOP>5102</CFOP><uCom>UN</uCom>"
         "<qCom>1.0000</qCom><vUnCom>10.00</vUnCom><vProd>10.00</vProd><cEANTrib>SEM GTIN</cEANTrib>"
         "<uTrib>UN</uTrib><qTrib>1.0000</qTrib><vUnTrib>10.00</vUnTrib><indTot>1</indTot></prod>"
         "<imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>10.00</vBC>"
         "<pICMS>18.00</pICMS><vICMS>1.80</vICMS></ICMS00></ICMS>"
         "<PIS><PISAliq><CST>01</CST><vBC>10.00</vBC><pPIS>1.65</pPIS><vPIS>0.17</vPIS></PISAliq></PIS>"
         "<COFINS><COFINSAliq><CST>01</CST><vBC>10.00</vBC><pCOFINS>7.60</pCOFINS><vCOFINS>0.76</vCOFINS>"
         "</COFINSAliq></COFINS></imposto></det>";
}

// Formats centavos as reais with two decimals: 1805 gives "18." plus "05", that is "18.05", and 7
// gives "0.07".
inline std::string Valor(int centavos) {
  std::string s = std::to_string(centavos / 100) + ".";
  const int c = centavos % 100;
  return s + (c < 10 ? "0" : "") + std::to_string(c);
}

// The bare NFe element (no declaration), `itens` items of 10.00 each.
inline std::string AmostraNFe(int itens = 1, const std::string& chave = "35240311222333000181550010000045211123456708") {
  std::string det;
  // With 0 items no det is written and every total becomes "0.00".
  for (int i = 1; i <= itens; ++i) det += ItemAmostra(i);
  // The per-item amounts in centavos are scaled by the count: with 3 items, vProd "30.00", vICMS
  // "5.40", vPIS "0.51" and vCOFINS "2.28".
  const std::string vProd = Valor(1000 * itens), vICMS = Valor(180 * itens), vPIS = Valor(17 * itens),
                    vCOFINS = Valor(76 * itens);
  // cNF is taken from characters 35 to 42 of the key and cDV from character 43; a key shorter than
  // 44 characters makes substr throw std::out_of_range or leaves cDV empty, and vNF equals vProd
  // because no tax is added to the total.
  return "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe" + chave + "\">"
         "<ide><cUF>35</cUF><cNF>" + chave.substr(35, 8) + "</cNF><natOp>VENDA DE MERCADORIA</natOp><mod>55</mod>"
         "<serie>1</serie><nNF>4521</nNF><dhEmi>2024-03-15T10:30:00-03:00</dhEmi><tpNF>1</tpNF>"
         "<idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>" + chave.substr(43, 1) +
         "</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal><indPres>1</indPres><procEmi>0</procEmi>"
         "<verProc>NFeEngine</verProc></ide>"
         "<emit><CNPJ>11222333000181</CNPJ><xNome>EMPRESA DE TESTE LTDA</xNome><enderEmit><xLgr>RUA A</xLgr>"
         "<nro>100</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"
         "<CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais></enderEmit><IE>111111111111</IE>"
         "<CRT>3</CRT></emit>"
         "<dest><CNPJ>11444777000161</CNPJ><xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>"
         "<enderDest><xLgr>RUA B</xLgr><nro>200</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun>"
         "<xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01002000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais></enderDest>"
         "<indIEDest>9</indIEDest></dest>" + det +
         "<total><ICMSTot><vBC>" + vProd + "</vBC><vICMS>" + vICMS + "</vICMS><vICMSDeson>0.00</vICMSDeson>"
         "<vFCP>0.00</vFCP><vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet>"
         "<vProd>" + vProd + "</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII>"
         "<vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>" + vPIS + "</vPIS><vCOFINS>" + vCOFINS + "</vCOFINS>"
         "<vOutro>0.00</vOutro><vNF>" + vProd + "</vNF></ICMSTot></total>"
         "<transp><modFrete>9</modFrete></transp>"
         "<pag><detPag><tPag>01</tPag><vPag>" + vProd + "</vPag></detPag></pag></infNFe>"
         "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
         "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
         "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
         "<Reference URI=\"#NFe" + chave + "\"><Transforms>"
         "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
         "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
         "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
         "<DigestValue>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</DigestValue></Reference></SignedInfo>"
         "<SignatureValue>AAAA</SignatureValue><KeyInfo><X509Data><X509Certificate>AAAA</X509Certificate>"
         "</X509Data></KeyInfo></Signature></NFe>";
}

// The document wrapped with an authorization protocol.
inline std::string AmostraNFeProc(int itens = 1) {
  // The same key as AmostraNFe's default, so chNFe matches the Id inside the wrapped note.
  const std::string chave = "35240311222333000181550010000045211123456708";
  // The protocol follows the NFe element inside nfeProc and reports cStat 100.
  return "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">" + AmostraNFe(itens, chave) +
         "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>" + chave +
         "</chNFe><dhRecbto>2024-03-15T10:31:00-03:00</dhRecbto><nProt>135240000000001</nProt>"
         "<digVal>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</digVal><cStat>100</cStat>"
         "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>";
}

} // namespace pravex::teste
