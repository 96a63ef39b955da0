/*
 * Builds text-layout notes as vectors of pipe-separated records and joins them with CRLF. notaTXT
 * writes the same sale for 4.00 or 3.10, whose record shapes differ. `completa` inserts the
 * optional records and moves the totals, invoice and payment amounts to include IPI. arquivoTXT
 * puts a file header record before one note.
 */
#pragma once
// Text-layout notes written for the tests, from the official description of the text layout.
#include <string>
#include <vector>

namespace pravex::teste {

// Every line, the last included, ends in CRLF; an empty list gives an empty text.
inline std::string juntar(const std::vector<std::string>& linhas) {
  std::string t;
  for (const std::string& l : linhas) t += l + "\r\n";
  return t;
}

// One note of layout 4.00 or 3.10 that the schema of its version accepts. `completa` adds the
// optional groups (references, CEST, batch, IPI, carrier, volumes, invoice number, observations,
// purchase, sugar cane and, in 4.00, the technical responsible).
inline std::vector<std::string> notaTXT(const std::string& versao, bool completa) {
  const bool v4 = versao == "4.00";
  std::vector<std::string> l = {"A|" + versao + "|"};
  // The 3.10 identification record has one more field after the nature of the operation than the
  // 4.00 one.
  l.push_back(
      v4 ? "B|35|12345678|VENDA DE MERCADORIA|55|1|100|2025-01-10T10:00:00-03:00|2025-01-10T11:00:00-03:00|1|1|"
           "3550308|1|1|0|2|1|0|1|0|PravexNFe 1.0|||"
         : "B|35|12345678|VENDA DE MERCADORIA|0|55|1|100|2025-01-10T10:00:00-03:00|2025-01-10T11:00:00-03:00|1|1|"
           "3550308|1|1|0|2|1|0|1|0|PravexNFe 1.0|||");
  if (completa) l.push_back("BA02|35250111222333000181550010000000991000000995|");
  l.push_back("C|EMPRESA TESTE LTDA|TESTE|111111111111||||3|");
  l.push_back("C02|11222333000181|");
  l.push_back("C05|RUA A|100||CENTRO|3550308|SAO PAULO|SP|01001000|1058|BRASIL|1133334444|");
  l.push_back("E|CLIENTE &amp; FILHOS|9||||cliente@example.com|");
  l.push_back("E03|12345678909|");
  l.push_back("E05|RUA B|200||BAIRRO|3550308|SAO PAULO|SP|01002000|||1133335555|");
  l.push_back("H|7|Item importado|");
  // "SEM GTIN" came with 4.00; before it a product without a bar code left the field empty
  l.push_back(
      v4 ? "I|001|SEM GTIN|PRODUTO UM|61091000||5102|UN|2,0000|1.234,56|2469.12|SEM GTIN|UN|2.0000|1234.56|||||1||||||"
         : "I|001||PRODUTO UM|61091000||5102|UN|2,0000|1.234,56|2469.12||UN|2.0000|1234.56|||||1|||");
  if (completa) {
    l.push_back("I05c|2806300|");
    if (v4) l.push_back("I80|LOTE1|10.000|2024-12-01|2026-12-01||");
  }
  l.push_back("M|10.00|");
  l.push_back("N|");
  // 2 × 1234.56 = 2469.12, and ICMS 18% of that is 444.4416, written as 444.44.
  l.push_back(v4 ? "N02|0|00|3|2469.12|18.00|444.44|||" : "N02|0|00|3|2469.12|18.00|444.44|");
  // IPI 5% of 2469.12 is 123.456, written as 123.46. PIS 1.65% gives 40.74 and COFINS 7.6% gives
  // 187.65.
  if (completa) {
    l.push_back(v4 ? "O||||999|" : "O|||||999|");
    l.push_back("O07|50|123.46|");
    l.push_back("O10|2469.12|5.00|123.46|");
  }
  l.push_back("Q|");
  l.push_back("Q02|01|2469.12|1.65|40.74|");
  l.push_back("S|");
  l.push_back("S02|01|2469.12|7.60|187.65|");
  l.push_back("W|");
  // The two versions differ in field count. With `completa` the IPI of 123.46 is included and vNF
  // becomes 2469.12 + 123.46 = 2592.58; otherwise it stays 2469.12.
  l.push_back(v4 ? "W02|2469.12|444.44|0.00|0.00|0.00|0.00|0.00|0.00|2469.12|0.00|0.00|0.00|0.00|" +
                       std::string(completa ? "123.46" : "0.00") + "|0.00|40.74|187.65|0.00|" +
                       (completa ? "2592.58" : "2469.12") + "|10.00|"
                 : "W02|2469.12|444.44|0.00|0.00|0.00|2469.12|0.00|0.00|0.00|0.00|" +
                       std::string(completa ? "123.46" : "0.00") + "|40.74|187.65|0.00|" +
                       (completa ? "2592.58" : "2469.12") + "|10.00|");
  // The complete note takes freight mode 0 followed by the carrier and volume records; the short
  // one takes 9 and has none of them.
  l.push_back(completa ? "X|0|" : "X|9|");
  if (completa) {
    l.push_back("X03|TRANSPORTADORA TESTE|ISENTO|RUA C, 300|SAO PAULO|SP|");
    l.push_back("X04|11222333000181|");
    l.push_back("X26|1|CAIXA|MARCA|1|10.500|11.000|");
    l.push_back("X33|LACRE01|");
  }
  l.push_back("Y|");
  // The invoice number 001 appears only in the complete note. The installment and, in 4.00, the
  // payment record carry the same vNF.
  l.push_back(completa ? "Y02|001|2592.58|0.00|2592.58|" : "Y02||2469.12|0.00|2469.12|");
  l.push_back(std::string("Y07|001|2025-02-10|") + (completa ? "2592.58" : "2469.12") + "|");
  if (v4) {
    l.push_back("YA|");
    l.push_back(std::string("YA01|0|01|") + (completa ? "2592.58" : "2469.12") + "|");
  }
  l.push_back("Z||Pedido 1234|");
  if (completa) {
    l.push_back("Z04|Pedido|1234|");
    l.push_back("ZB||PED-1234||");
    l.push_back("ZC|2024/2025|01/2025|1000.0000000000|500.0000000000|1500.0000000000|100.00|10.00|90.00|");
    l.push_back("ZC04|15|1000.0000000000|");
    l.push_back("ZC10|TAXA|10.00|");
    if (v4) l.push_back("ZD01|11222333000181|Fulano de Tal|suporte@example.com|1133336666|");
  }
  return l;
}

inline std::string arquivoTXT(const std::string& versao, bool completa) {
  std::vector<std::string> l = notaTXT(versao, completa);
  l.insert(l.begin(), "NOTAFISCAL|1|");
  return juntar(l);
}

} // namespace pravex::teste
