/*
 * Fills a RetConsCad from the registry answer. The record is reset, the text is parsed as
 * untrusted XML, the header fields are read from infCons, and one InfCad, with its address, is
 * added for each infCad child in order. CNPJ and CPF values are padded back to their full length
 * with leading zeros.
 */
#include "engine/webservices/RetConsCad.h"

#include "engine/webservices/RespostaXml.h"

namespace pravex::webservices {
namespace {

// The authorities drop leading zeros; a CNPJ has 14 digits, a CPF 11.
std::string completar(std::string v, std::size_t tamanho, std::size_t ate) {
  // Only non-empty values of at most `ate` characters are padded. For example, a 13-character CNPJ
  // "1234567000190" becomes "01234567000190". Empty values and values of 14 or more characters
  // stay as they are.
  if (!v.empty() && v.size() <= ate && v.size() < tamanho) v.insert(0, tamanho - v.size(), '0');
  return v;
}
std::string cnpj(const xmlNode* n) { return completar(Texto(n, "CNPJ"), 14, 13); }
std::string cpf(const xmlNode* n) { return completar(Texto(n, "CPF"), 11, 10); }

} // namespace

bool RetConsCad::LerXml(std::string_view texto) {
  *this = RetConsCad();
  std::string erro;
  xml::DocPtr doc = xml::tryParseUntrusted(texto, erro);
  if (!doc) return false;
  const xmlNode* ret = RaizResposta(doc.get(), "retConsCad");
  versao = xml::attribute(ret, "versao");
  const xmlNode* cons = xml::child(ret, "infCons");
  verAplic = Texto(cons, "verAplic");
  cStat = Inteiro(cons, "cStat");
  xMotivo = Texto(cons, "xMotivo");
  UF = Texto(cons, "UF");
  IE = Texto(cons, "IE");
  CNPJ = cnpj(cons);
  CPF = cpf(cons);
  dhCons = DataHora(cons, "dhCons");
  cUF = Inteiro(cons, "cUF");
  for (const xmlNode* n : Filhos(cons, "infCad")) {
    pravex::webservices::InfCad c;
    c.IE = Texto(n, "IE");
    c.CNPJ = cnpj(n);
    c.CPF = cpf(n);
    c.UF = Texto(n, "UF");
    c.cSit = Inteiro(n, "cSit");
    c.indCredNFe = Inteiro(n, "indCredNFe");
    c.indCredCTe = Inteiro(n, "indCredCTe");
    c.xNome = Texto(n, "xNome");
    c.xFant = Texto(n, "xFant");
    c.xRegApur = Texto(n, "xRegApur");
    c.CNAE = Inteiro(n, "CNAE");
    c.dIniAtiv = DataHora(n, "dIniAtiv");
    c.dUltSit = DataHora(n, "dUltSit");
    c.dBaixa = DataHora(n, "dBaixa");
    c.IEUnica = Texto(n, "IEUnica");
    c.IEAtual = Texto(n, "IEAtual");
    const xmlNode* e = xml::child(n, "ender");
    c.ender = {Texto(e, "xLgr"), Texto(e, "nro"), Texto(e, "xCpl"), Texto(e, "xBairro"),
               Inteiro(e, "cMun"), Texto(e, "xMun"), Inteiro(e, "CEP")};
    InfCad.push_back(std::move(c));
  }
  return true;
}

} // namespace pravex::webservices
