#include "engine/xml/NFeXmlReader.h"

#include "engine/core/EDFeException.h"
#include "engine/xml/NFeLayout.h"
#include "engine/xml/SafeXml.h"
#include "engine/xml/TextoXml.h"

#include <charconv>
#include <cstring>
#include <climits>

namespace pravex {

namespace {

std::string_view nome(const xmlNode* n) { return reinterpret_cast<const char*>(n->name); }
bool chamado(const xmlNode* n, const char* tag) {
  return n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(n->name), tag) == 0;
}

// Text of a leaf, without the blanks and control characters at either end: the single text child is
// read in place; anything else goes through the library into `copia`.
std::string_view aparado(const xmlNode* n, std::string& copia) {
  const xmlNode* c = n->children;
  std::string_view texto;
  if (c && !c->next && c->type == XML_TEXT_NODE && c->content) {
    texto = reinterpret_cast<const char*>(c->content);
  } else {
    copia = xml::content(n);
    texto = copia;
  }
  std::size_t b = 0, e = texto.size();
  while (b < e && static_cast<unsigned char>(texto[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(texto[e - 1]) <= ' ') --e;
  return texto.substr(b, e - b);
}

// The text of a leaf whole, as tcStrOrig fields keep it.
std::string textoOriginal(const xmlNode* n) {
  const xmlNode* c = n->children;
  if (c && !c->next && c->type == XML_TEXT_NODE && c->content) return reinterpret_cast<const char*>(c->content);
  return xml::content(n);
}

// "YYYY-MM-DD", optionally "T" or a blank and "hh:mm[:ss[.fff]]", optionally "Z" or an offset (discarded).
DateTime lerDataHora(std::string_view s) {
  auto num = [&](std::size_t pos, std::size_t len, int& out) {
    if (pos + len > s.size()) return false;
    int v = 0;
    for (std::size_t i = pos; i < pos + len; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
  };
  DateTime d;
  if (!num(0, 4, d.year) || s.size() < 10 || s[4] != '-' || s[7] != '-' || !num(5, 2, d.month) || !num(8, 2, d.day))
    return {};
  if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) return {};
  if (s.size() > 10 && (s[10] == 'T' || s[10] == ' ')) {
    if (!num(11, 2, d.hour) || s.size() < 16 || s[13] != ':' || !num(14, 2, d.minute)) return DateTime::date(d.year, d.month, d.day);
    if (s.size() >= 19 && s[16] == ':') num(17, 2, d.second);
    if (d.hour > 23 || d.minute > 59 || d.second > 59) return DateTime::date(d.year, d.month, d.day);
  }
  return d;
}

// The visitor that fills the model from the parsed tree.
class Leitor : public layout::OpcoesVisitante {
public:
  static constexpr bool writing = false;

  explicit Leitor(xmlNode* raiz) : atual_(raiz) {}
  bool when(bool) const { return true; }

  template <class F> void g(const char* tag, F&& corpo) {
    if (xmlNode* n = filho(tag)) dentro(n, corpo);
  }
  template <class F> void gr(const char* tag, F&& corpo) { g(tag, corpo); }
  template <class F> void gChoice(const char*, F&& corpo) {
    for (xmlNode* n = atual_->children; n; n = n->next)
      if (n->type == XML_ELEMENT_NODE) return dentro(n, [&] { corpo(nome(n)); });
  }
  template <class T, class F> void l(const char* tag, std::vector<T>& itens, F&& corpo) {
    for (xmlNode* n = atual_->children; n; n = n->next)
      if (chamado(n, tag)) {
        itens.emplace_back();
        dentro(n, [&] { corpo(itens.back()); });
      }
  }
  void attr(const char* nomeAtributo, std::string& valor) { valor = xml::attribute(atual_, nomeAtributo); }
  void attr(const char* nomeAtributo, int& valor) { valor = inteiro(xml::attribute(atual_, nomeAtributo)); }
  void text(std::string& s) { s = Aparar(xml::content(atual_)); }

  void f(TipoCampo tc, const char*, const char* tag, int, int, int, std::string& v) {
    if (xmlNode* n = filho(tag)) {
      if (tc == tcStrOrig) v = textoOriginal(n);
      else v = aparado(n, copia_);
    }
  }
  void f(TipoCampo, const char*, const char* tag, int, int, int, int& v) {
    if (xmlNode* n = filho(tag)) v = inteiro(aparado(n, copia_));
  }
  void f(TipoCampo, const char*, const char* tag, int, int, int, Decimal& v) {
    if (xmlNode* n = filho(tag)) {
      Decimal d;
      v = Decimal::tryParse(aparado(n, copia_), d) ? d : Decimal();
    }
  }
  void f(TipoCampo, const char*, const char* tag, int, int, int, double& v) {
    if (xmlNode* n = filho(tag)) {
      const std::string_view s = aparado(n, copia_);
      double d = 0;
      const auto r = std::from_chars(s.data(), s.data() + s.size(), d);
      v = r.ec == std::errc() ? d : 0;
    }
  }
  void f(TipoCampo, const char*, const char* tag, int, int, int, DateTime& v) {
    if (xmlNode* n = filho(tag)) v = lerDataHora(aparado(n, copia_));
  }
  void t(const char* id, const char* tag, int min, int max, int occ, std::string& v) { f(tcStr, id, tag, min, max, occ, v); }
  template <class E, std::size_t N> void e(const char*, const char* tag, int, E& v, const EnumCode<E> (&tabela)[N]) {
    xmlNode* n = filho(tag);
    if (!n) return;
    const std::string_view s = aparado(n, copia_);
    if (!s.empty() && !valueOf(tabela, s, v))
      throw EDFeException("Node <" + std::string(tag) + "> com conteúdo inválido. " + std::string(s));
  }
  void dh(const char* id, const char* tag, int occ, DateTime& v) { f(tcDatHor, id, tag, 0, 0, occ, v); }
  void doc(const char*, int, std::string& cnpjCpf, bool) {
    if (xmlNode* n = filho("CNPJ")) cnpjCpf = aparado(n, copia_);
    else if (xmlNode* c = filho("CPF")) cnpjCpf = aparado(c, copia_);
  }
  void csrt(NFe&) {}

private:
  static int inteiro(std::string_view s) {
    long long v = 0;
    for (char c : s)
      if (c >= '0' && c <= '9') {
        v = v * 10 + (c - '0');
        if (v > INT_MAX) return INT_MAX;
      }
    return static_cast<int>(v);
  }
  // Children are looked up by name; the search starts after the last match, as the layout's order
  // makes the next field usually the next element.
  xmlNode* filho(const char* tag) {
    for (int volta = 0; volta < 2; ++volta) {
      xmlNode* inicio = volta == 0 ? cursor_ : atual_->children;
      xmlNode* fim = volta == 0 ? nullptr : cursor_;
      for (xmlNode* n = inicio; n && n != fim; n = n->next)
        if (chamado(n, tag)) {
          cursor_ = n->next;
          return n;
        }
    }
    return nullptr;
  }
  template <class F> void dentro(xmlNode* n, F&& corpo) {
    xmlNode* atual = atual_;
    xmlNode* cursor = cursor_;
    atual_ = n;
    cursor_ = n->children;
    corpo();
    atual_ = atual;
    cursor_ = cursor;
  }

  xmlNode* atual_;
  xmlNode* cursor_ = nullptr;
  std::string copia_; // a leaf's text when the library had to gather it
};

std::string conteudo(xmlNode* pai, const char* tag) { return Aparar(xml::content(xml::child(pai, tag))); }

void lerProtocolo(xmlNode* raiz, ProcNFe& p) {
  xmlNode* inf = xml::findFirst(raiz->children, "infProt");
  if (!inf) return;
  Leitor r(inf);
  r.e("", "tpAmb", 0, p.tpAmb, kTpAmb);
  r.f(tcStr, "", "verAplic", 0, 0, 0, p.verAplic);
  r.f(tcStr, "", "chNFe", 0, 0, 0, p.chNFe);
  r.dh("", "dhRecbto", 0, p.dhRecbto);
  r.f(tcStr, "", "nProt", 0, 0, 0, p.nProt);
  r.f(tcStr, "", "digVal", 0, 0, 0, p.digVal);
  r.f(tcInt, "", "cStat", 0, 0, 0, p.cStat);
  r.f(tcStr, "", "xMotivo", 0, 0, 0, p.xMotivo);
  r.f(tcStr, "", "cMsg", 0, 0, 0, p.cMsg);
  r.f(tcStr, "", "xMsg", 0, 0, 0, p.xMsg);
}

} // namespace

void NFeXmlReader::LerXml(std::string_view xml) {
  if (!nfe_) throw EDFeException("Destino não informado, informe a classe [TNFe] de destino.");
  if (xml.empty()) throw EDFeException("Arquivo xml da Nfe não carregado.");
  xml::DocPtr doc = xml::parseUntrustedReadOnly(xml, "");
  NFe& n = *nfe_;
  n = NFe{};

  xmlNode* raiz = xmlDocGetRootElement(doc.get());
  xmlNode* documento = raiz;
  if (nome(raiz) == "nfeProc" || nome(raiz) == "procNFe") {
    lerProtocolo(raiz, n.procNFe);
    documento = xml::child(raiz, "NFe");
  }
  xmlNode* inf = xml::child(documento, "infNFe");
  if (!inf) throw EDFeException("Arquivo xml incorreto.");
  if (!xmlHasProp(inf, reinterpret_cast<const xmlChar*>("Id"))) throw EDFeException("Não encontrei o atributo: Id");
  if (!xmlHasProp(inf, reinterpret_cast<const xmlChar*>("versao")))
    throw EDFeException("Não encontrei o atributo: versao");
  n.infNFe.Id = Aparar(xml::attribute(inf, "Id"));
  const std::string versao = Aparar(xml::attribute(inf, "versao"));
  double v = 0;
  std::from_chars(versao.data(), versao.data() + versao.size(), v);
  n.infNFe.versao = v;

  Leitor leitor(inf);
  layout::infNFe(leitor, n);

  if (xmlNode* supl = xml::child(documento, "infNFeSupl")) {
    n.infNFeSupl.qrCode = conteudo(supl, "qrCode");
    n.infNFeSupl.urlChave = conteudo(supl, "urlChave");
  }
  if (xmlNode* assinatura = xml::child(documento, "Signature")) {
    n.signature.URI = xml::attribute(xml::findFirst(assinatura->children, "Reference"), "URI");
    n.signature.DigestValue = Aparar(xml::content(xml::findFirst(assinatura->children, "DigestValue")));
    n.signature.SignatureValue = Aparar(xml::content(xml::findFirst(assinatura->children, "SignatureValue")));
    n.signature.X509Certificate = Aparar(xml::content(xml::findFirst(assinatura->children, "X509Certificate")));
  }
}

} // namespace pravex
