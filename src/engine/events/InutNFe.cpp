/*
 * Builds the unsigned inutNFe request for a range of numbers and reads a stored voiding file back
 * into the same fields. GerarXML derives the Id from the fields and stores it. The reader fills
 * the fields from the request when there is one, otherwise from the answer, and keeps the answer
 * with its protocol.
 */
#include "engine/events/InutNFe.h"

#include "engine/core/DeclaracaoXml.h"
#include "engine/core/DocumentoFiscal.h"
#include "engine/core/EDFeException.h"
#include "engine/webservices/RespostaXml.h"
#include "engine/xml/ArquivoXml.h"
#include "engine/xml/SafeXml.h"
#include "engine/xml/TextoXml.h"

#include <cstdio>

namespace pravex {
namespace {

// Zero-pads to the given width: the value 7 with width 3 gives "007".
std::string Digitos(int valor, int largura) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*d", largura, valor);
  return buf;
}

} // namespace

std::string InutNFe::GerarXML() {
  // A value above 2000 loses 2000, so a full year becomes two digits; smaller values pass
  // unchanged.
  const int ano2 = ano > 2000 ? ano - 2000 : ano;
  const std::string documento = SomenteNumeros(CNPJ);
  // Mato Grosso lets a producer void with a CPF, written into the Id as 14 digits.
  const bool cpf = cUF == 51 && documento.size() == 11;
  // Id parts: cUF 2, year 2, document 14, mod 2, series 3, and the first and last numbers 9 each.
  // With a CNPJ that totals 43 characters. The series and numbers are padded here but written
  // unpadded in the body.
  Id = "ID" + Digitos(cUF, 2) + Digitos(ano2, 2) + (cpf ? "000" + documento : documento) + Digitos(mod, 2) +
       Digitos(serie, 3) + Digitos(nNFIni, 9) + Digitos(nNFFin, 9);
  // Outside state 51, an 11-digit document still goes under the CNPJ tag.
  const std::string tag = cpf ? "CPF" : "CNPJ";
  return "<inutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"" + versao + "\"><infInut Id=\"" + Id +
         "\"><tpAmb>" + (tpAmb == taProducao ? "1" : "2") + "</tpAmb><xServ>INUTILIZAR</xServ><cUF>" +
         Digitos(cUF, 2) + "</cUF><ano>" + Digitos(ano2, 2) + "</ano><" + tag + ">" + documento + "</" + tag +
         "><mod>" + Digitos(mod, 2) + "</mod><serie>" + std::to_string(serie) + "</serie><nNFIni>" +
         std::to_string(nNFIni) + "</nNFIni><nNFFin>" + std::to_string(nNFFin) + "</nNFFin><xJust>" + EscaparTextoXml(xJust) +
         "</xJust></infInut></inutNFe>";
}

RetInutNFe LerRetInutNFe(const xmlNode* ret) {
  pravex::RetInutNFe r;
  const xmlNode* inf = xml::child(ret, "infInut");
  webservices::LerCabecalho(inf, r);
  r.versao = xml::attribute(ret, "versao");
  r.nProt = webservices::Texto(inf, "nProt");
  return r;
}

void InutNFe::LerXML(const std::string& arquivo) { LerXMLFromString(LerArquivoXml(arquivo), arquivo); }

void InutNFe::LerXMLFromString(const std::string& texto, const std::string& arquivo) {
  using webservices::Texto;
  xml::DocPtr doc = xml::parseUntrusted(RemoverBOM(texto), "Erro ao ler o arquivo de inutilização: ");
  xmlNode* raiz = xmlDocGetRootElement(doc.get());
  const xmlNode* pedido = xml::child(xml::findFirst(raiz, "inutNFe"), "infInut");
  const xmlNode* ret = xml::child(xml::findFirst(raiz, "retInutNFe"), "infInut");
  if (!pedido && !ret) throw EDFeException("Inutilização não encontrada no XML");
  // The request's fields take precedence; a file holding only the answer is read from the answer's
  // infInut.
  const xmlNode* dados = pedido ? pedido : ret;
  versao = xml::attribute(xml::findFirst(raiz, "inutNFe"), "versao");
  // Only the request carries the Id.
  Id = xml::attribute(pedido, "Id");
  tpAmb = webservices::Ambiente(dados);
  cUF = webservices::Inteiro(dados, "cUF");
  ano = webservices::Inteiro(dados, "ano");
  CNPJ = Texto(dados, "CNPJ").empty() ? Texto(dados, "CPF") : Texto(dados, "CNPJ");
  mod = webservices::Inteiro(dados, "mod");
  serie = webservices::Inteiro(dados, "serie");
  nNFIni = webservices::Inteiro(dados, "nNFIni");
  nNFFin = webservices::Inteiro(dados, "nNFFin");
  xJust = Texto(dados, "xJust");
  RetInutNFe = LerRetInutNFe(xml::findFirst(raiz, "retInutNFe"));
  NomeArquivo = arquivo;
}

} // namespace pravex
