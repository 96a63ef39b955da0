/*
 * Reads the answers of the authorization road into structs. Each reader parses the text as
 * untrusted XML with its own error prefix, takes its answer element via RaizResposta, and fills
 * the shared header through LerCabecalho before its own fields. Protocols and events are read
 * twice: once from the tree for their fields, and once from the raw text by RecortarElementos so
 * they keep the bytes as received. The two lists are paired by position.
 */
#include "engine/webservices/RetornoAutorizacao.h"

#include "engine/webservices/RespostaXml.h"
#include "engine/xml/SafeXml.h"

namespace pravex::webservices {
namespace {

// The fields live in infProt, while versao is an attribute of protNFe itself. `texto` is stored
// unchanged as the protocol's XML.
ProtNFe LerProtNFe(const xmlNode* prot, const std::string& texto) {
  ProtNFe p;
  const xmlNode* inf = xml::child(prot, "infProt");
  p.versao = xml::attribute(prot, "versao");
  p.tpAmb = Ambiente(inf);
  p.verAplic = Texto(inf, "verAplic");
  p.chNFe = Texto(inf, "chNFe");
  p.dhRecbto = DataHora(inf, "dhRecbto");
  p.nProt = Texto(inf, "nProt");
  p.digVal = Texto(inf, "digVal");
  p.cStat = Inteiro(inf, "cStat");
  p.xMotivo = Texto(inf, "xMotivo");
  p.cMsg = Texto(inf, "cMsg");
  p.xMsg = Texto(inf, "xMsg");
  p.XML = texto;
  return p;
}

} // namespace

void LerCabecalho(const xmlNode* ret, CabecalhoRetorno& r) {
  r.versao = xml::attribute(ret, "versao");
  r.tpAmb = Ambiente(ret);
  r.verAplic = Texto(ret, "verAplic");
  r.cStat = Inteiro(ret, "cStat");
  r.xMotivo = Texto(ret, "xMotivo");
  r.cUF = Inteiro(ret, "cUF");
  r.dhRecbto = DataHora(ret, "dhRecbto");
}

std::vector<std::string> RecortarElementos(std::string_view texto, std::string_view nome) {
  std::vector<std::string> elementos;
  const std::string abertura = "<" + std::string(nome);
  const std::string fechamento = "</" + std::string(nome) + ">";
  // The raw text is scanned instead of the tree so that each cut keeps the exact bytes sent,
  // including namespaces and the signature.
  for (std::size_t pos = texto.find(abertura); pos != std::string_view::npos; pos = texto.find(abertura, pos + 1)) {
    const std::size_t depois = pos + abertura.size();
    // The character after the name must be a space, '>' or '/'. This skips elements whose name
    // merely starts with `nome`.
    if (depois >= texto.size() || !(texto[depois] == ' ' || texto[depois] == '>' || texto[depois] == '/')) continue;
    const std::size_t fimAbertura = texto.find('>', depois);
    if (fimAbertura == std::string_view::npos) break;
    std::size_t fim;
    // A self-closing element "<nome .../>" ends right after its '>'.
    if (texto[fimAbertura - 1] == '/') {
      fim = fimAbertura + 1;
    } else {
      // The first `</nome>` after the opening tag ends the cut.
      const std::size_t f = texto.find(fechamento, fimAbertura);
      if (f == std::string_view::npos) break;
      fim = f + fechamento.size();
    }
    elementos.emplace_back(texto.substr(pos, fim - pos));
    // The loop's next search starts at `fim`, after this element. A same-named element inside it
    // is therefore not cut again on its own.
    pos = fim - 1;
  }
  return elementos;
}

RetEnviNFe LerRetEnviNFe(const std::string& xml) {
  xml::DocPtr doc = xml::parseUntrusted(xml, "Erro ao ler o retorno do envio do lote: ");
  const xmlNode* ret = RaizResposta(doc.get(), "retEnviNFe");
  const xmlNode* infRec = xml::child(ret, "infRec");
  RetEnviNFe r;
  LerCabecalho(ret, r);
  // nRec and tMed come from infRec; the other fields come from retEnviNFe itself.
  r.nRec = Texto(infRec, "nRec");
  r.tMed = Inteiro(infRec, "tMed");
  return r;
}

RetConsReciNFe LerRetConsReciNFe(const std::string& xml) {
  xml::DocPtr doc = xml::parseUntrusted(xml, "Erro ao ler o retorno do recibo: ");
  const xmlNode* ret = RaizResposta(doc.get(), "retConsReciNFe");
  RetConsReciNFe r;
  LerCabecalho(ret, r);
  r.nRec = Texto(ret, "nRec");
  r.cMsg = Texto(ret, "cMsg");
  r.xMsg = Texto(ret, "xMsg");
  const std::vector<xmlNode*> protocolos = Filhos(ret, "protNFe");
  // The i-th protNFe child is paired with the i-th cut. A protocol without a cut at that position
  // gets an empty XML.
  const std::vector<std::string> textos = RecortarElementos(xml, "protNFe");
  for (std::size_t i = 0; i < protocolos.size(); ++i)
    r.ProtDFe.push_back(LerProtNFe(protocolos[i], i < textos.size() ? textos[i] : std::string()));
  return r;
}

RetConsSitNFe LerRetConsSitNFe(const std::string& xml) {
  xml::DocPtr doc = xml::parseUntrusted(xml, "Erro ao ler o retorno da consulta: ");
  const xmlNode* ret = RaizResposta(doc.get(), "retConsSitNFe");
  RetConsSitNFe r;
  LerCabecalho(ret, r);
  r.chNFe = Texto(ret, "chNFe");
  r.nRec = Texto(ret, "nRec");
  // Only the first protNFe child is read, and it is paired with the first cut of the text.
  if (const xmlNode* prot = xml::child(ret, "protNFe")) {
    const std::vector<std::string> textos = RecortarElementos(xml, "protNFe");
    r.temProtNFe = true;
    r.protNFe = LerProtNFe(prot, textos.empty() ? std::string() : textos.front());
  }
  if (const xmlNode* canc = xml::child(ret, "retCancNFe")) {
    const xmlNode* inf = xml::child(canc, "infCanc");
    RetCancNFe& c = r.retCancNFe;
    // presente is what tells a caller the element was in the answer, since every other field keeps
    // its default otherwise.
    c.presente = true;
    c.versao = xml::attribute(canc, "versao");
    c.tpAmb = Ambiente(inf);
    c.verAplic = Texto(inf, "verAplic");
    c.cStat = Inteiro(inf, "cStat");
    c.xMotivo = Texto(inf, "xMotivo");
    c.chNFe = Texto(inf, "chNFe");
    c.dhRecbto = DataHora(inf, "dhRecbto");
    c.nProt = Texto(inf, "nProt");
  }
  const std::vector<xmlNode*> eventos = Filhos(ret, "procEventoNFe");
  const std::vector<std::string> textos = RecortarElementos(xml, "procEventoNFe");
  for (std::size_t i = 0; i < eventos.size(); ++i) {
    // What was asked for (tpEvento, chNFe, nSeqEvento) comes from evento/infEvento. The
    // authority's reply (cStat, nProt, dhRegEvento) comes from retEvento/infEvento.
    const xmlNode* infEvento = xml::child(xml::child(eventos[i], "evento"), "infEvento");
    const xmlNode* infRet = xml::child(xml::child(eventos[i], "retEvento"), "infEvento");
    ProcEventoNFe e;
    e.tpEvento = Texto(infEvento, "tpEvento");
    e.chNFe = Texto(infEvento, "chNFe");
    e.nSeqEvento = Inteiro(infEvento, "nSeqEvento");
    e.cStat = Inteiro(infRet, "cStat");
    e.xMotivo = Texto(infRet, "xMotivo");
    e.nProt = Texto(infRet, "nProt");
    e.dhRegEvento = DataHora(infRet, "dhRegEvento");
    e.XML = i < textos.size() ? textos[i] : std::string();
    r.procEventoNFe.push_back(std::move(e));
  }
  // The span is taken only when the tree held procEventoNFe children. It runs from the first
  // "<procEventoNFe" up to, but not including, the last "</retConsSitNFe>". When that closing tag
  // is missing or lies before the start, it runs to the end of the text.
  if (const auto inicio = xml.find("<procEventoNFe"); !eventos.empty() && inicio != std::string::npos) {
    const auto fim = xml.rfind("</retConsSitNFe>");
    r.XMLEventos = xml.substr(inicio, (fim == std::string::npos || fim < inicio ? xml.size() : fim) - inicio);
  }
  return r;
}

} // namespace pravex::webservices
