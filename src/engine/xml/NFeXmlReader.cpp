/*
 * Parses NF-e XML text into an `NFe` model by walking an element tree with a read-direction
 * visitor that the shared layout description drives. `LerXml` clears the model and finds `infNFe`,
 * either at the root or under `NFe` inside an `nfeProc`/`procNFe` wrapper. It reads the required
 * `Id` and `versao` attributes, then hands a `Leitor` to `layout::infNFe`, which calls `g`, `l`,
 * `f`, `e` and the other hooks in layout order. The supplement, the signature and any protocol are
 * read directly from the tree. Fields that are absent keep the values of a fresh `NFe`; an unknown
 * enumeration code throws.
 */
#include "engine/xml/NFeXmlReader.h"

#include "engine/core/EDFeException.h"
#include "engine/xml/ElementTree.h"
#include "engine/xml/NFeLayout.h"

#include <charconv>
#include <cstring>
#include <climits>

namespace pravex {

namespace {

using Elemento = xml::ElementTree::Element;

// Without the blanks and control characters at either end.
std::string_view aparado(std::string_view texto) {
  // Every byte up to and including ' ' counts as blank, so tabs, CR and LF are trimmed too. An
  // all-blank input gives an empty view into the same buffer.
  std::size_t b = 0, e = texto.size();
  while (b < e && static_cast<unsigned char>(texto[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(texto[e - 1]) <= ' ') --e;
  return texto.substr(b, e - b);
}

// "YYYY-MM-DD", optionally "T" or a blank and "hh:mm[:ss[.fff]]", optionally "Z" or an offset, which
// the date-time keeps: written again, it says the same instant in the same words.
DateTime lerDataHora(std::string_view s) {
  // Reads exactly `len` decimal digits at `pos`. It fails if the text is too short or has a
  // non-digit, and `out` is written only on success.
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
  // With "2023-07-14T10:30:00-03:00", year, month and day come from positions 0, 5 and 8, with '-'
  // required at 4 and 7; anything shorter than 10 characters gives an empty date-time.
  if (!num(0, 4, d.year) || s.size() < 10 || s[4] != '-' || s[7] != '-' || !num(5, 2, d.month) || !num(8, 2, d.day))
    return {};
  // The day is only checked against 1..31, not against the month's length.
  if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) return {};
  if (s.size() > 10 && (s[10] == 'T' || s[10] == ' ')) {
    // A date followed by an unreadable or out-of-range time still yields the date alone rather
    // than an empty value.
    if (!num(11, 2, d.hour) || s.size() < 16 || s[13] != ':' || !num(14, 2, d.minute)) return DateTime::date(d.year, d.month, d.day);
    // Seconds are optional; if they are present but not digits, `second` keeps its default.
    if (s.size() >= 19 && s[16] == ':') num(17, 2, d.second);
    if (d.hour > 23 || d.minute > 59 || d.second > 59) return DateTime::date(d.year, d.month, d.day);
    d.utcOffsetMinutes = DateTime::offsetIn(s);
  }
  return d;
}

// The visitor that fills the model from the element tree.
class Leitor : public layout::OpcoesVisitante {
public:
  static constexpr bool writing = false;

  Leitor(const xml::ElementTree& arvore, const Elemento& raiz) : arvore_(arvore), atual_(&raiz) {}
  // Every conditional branch of the layout is visited while reading, so any element present in the
  // text can be picked up.
  bool when(bool) const { return true; }

  template <class F> void g(const char* tag, F&& corpo) {
    if (const Elemento* n = filho(tag)) dentro(*n, corpo);
  }
  // Reading makes no distinction between required and optional groups: both are entered only if
  // the child exists.
  template <class F> void gr(const char* tag, F&& corpo) { g(tag, corpo); }
  template <class F> void gChoice(const char*, F&& corpo) {
    // The first child element of the current node selects the branch, and its name is what the
    // layout receives to choose on.
    if (const Elemento* n = arvore_.FirstChild(*atual_)) dentro(*n, [&] { corpo(std::string_view(n->name)); });
  }
  // Scans all children from the first, in document order, and appends one item per matching
  // element. It neither uses nor moves the field cursor.
  template <class T, class F> void l(const char* tag, std::vector<T>& itens, F&& corpo) {
    for (const Elemento* n = arvore_.FirstChild(*atual_); n; n = arvore_.Next(*n))
      if (std::strcmp(n->name, tag) == 0) {
        itens.emplace_back();
        dentro(*n, [&] { corpo(itens.back()); });
      }
  }
  void attr(const char* nomeAtributo, std::string& valor) { valor = atributo(nomeAtributo); }
  void attr(const char* nomeAtributo, int& valor) { valor = inteiro(atributo(nomeAtributo)); }
  void text(std::string& s) { s = texto(*atual_); }

  void f(TipoCampo tc, const char*, const char* tag, int, int, int, std::string& v) {
    // `tcStrOrig` keeps the element text untrimmed; every other string type is trimmed.
    if (const Elemento* n = filho(tag)) v = tc == tcStrOrig ? arvore_.Text(*n) : texto(*n);
  }
  void f(TipoCampo, const char*, const char* tag, int, int, int, int& v) {
    if (const Elemento* n = filho(tag)) v = inteiro(texto(*n));
  }
  void f(TipoCampo, const char*, const char* tag, int, int, int, Decimal& v) {
    if (const Elemento* n = filho(tag)) {
      Decimal d;
      // Text that does not parse as a decimal gives a zero `Decimal` instead of keeping the
      // previous value.
      v = Decimal::tryParse(texto(*n), d) ? d : Decimal();
    }
  }
  void f(TipoCampo, const char*, const char* tag, int, int, int, double& v) {
    if (const Elemento* n = filho(tag)) {
      const std::string_view s = texto(*n);
      double d = 0;
      const auto r = std::from_chars(s.data(), s.data() + s.size(), d);
      v = r.ec == std::errc() ? d : 0;
    }
  }
  void f(TipoCampo, const char*, const char* tag, int, int, int, DateTime& v) {
    if (const Elemento* n = filho(tag)) v = lerDataHora(texto(*n));
  }
  void t(const char* id, const char* tag, int min, int max, int occ, std::string& v) { f(tcStr, id, tag, min, max, occ, v); }
  template <class E, std::size_t N> void e(const char*, const char* tag, int, E& v, const EnumCode<E> (&tabela)[N]) {
    const Elemento* n = filho(tag);
    if (!n) return;
    const std::string_view s = texto(*n);
    // Empty content leaves `v` untouched. A non-empty code missing from the table throws, with the
    // tag and the content in the message.
    if (!s.empty() && !valueOf(tabela, s, v))
      throw EDFeException("Node <" + std::string(tag) + "> com conteúdo inválido. " + std::string(s));
  }
  void dh(const char* id, const char* tag, int occ, DateTime& v) { f(tcDatHor, id, tag, 0, 0, occ, v); }
  void doc(const char*, int, std::string& cnpjCpf, bool) {
    // When both are present, CNPJ wins.
    if (const Elemento* n = filho("CNPJ")) cnpjCpf = texto(*n);
    else if (const Elemento* c = filho("CPF")) cnpjCpf = texto(*c);
  }
  // Nothing is read for the CSRT; it exists only on the writing side.
  void csrt(NFe&) {}

private:
  std::string_view texto(const Elemento& n) const { return aparado(arvore_.Text(n)); }
  std::string_view atributo(const char* nomeAtributo) const {
    std::string_view valor;
    // A missing attribute leaves the view empty.
    arvore_.Attribute(atual_, nomeAtributo, valor);
    return valor;
  }
  // Accumulates the digits in order and skips any other character, so "0042" gives 42. Once the
  // value passes INT_MAX it returns INT_MAX, which keeps `long long` from overflowing on long
  // digit runs.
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
  const Elemento* filho(const char* tag) {
    // The first pass runs from the cursor to the last child; the second wraps around from the
    // first child up to the cursor. With children A, B, C and the cursor on C, asking for A finds
    // nothing in pass one, finds A in pass two, and leaves the cursor on B.
    for (int volta = 0; volta < 2; ++volta) {
      const Elemento* inicio = volta == 0 ? cursor_ : arvore_.FirstChild(*atual_);
      const Elemento* fim = volta == 0 ? nullptr : cursor_;
      for (const Elemento* n = inicio; n && n != fim; n = arvore_.Next(*n))
        if (std::strcmp(n->name, tag) == 0) {
          cursor_ = arvore_.Next(*n);
          return n;
        }
    }
    return nullptr;
  }
  // Saves and restores the current node and cursor around `corpo`, so a nested group neither
  // disturbs the parent's search position nor leaks its own.
  template <class F> void dentro(const Elemento& n, F&& corpo) {
    const Elemento* atual = atual_;
    const Elemento* cursor = cursor_;
    atual_ = &n;
    cursor_ = arvore_.FirstChild(n);
    corpo();
    atual_ = atual;
    cursor_ = cursor;
  }

  const xml::ElementTree& arvore_;
  const Elemento* atual_;
  // Null means the scan is at the end: pass one then covers nothing and pass two covers every
  // child, which is the state at the root.
  const Elemento* cursor_ = nullptr;
};

void lerProtocolo(const xml::ElementTree& arvore, const Elemento& raiz, ProcNFe& p) {
  // `infProt` is searched for at any depth below the root rather than only as a direct child.
  const Elemento* inf = arvore.Descendant(&raiz, "infProt");
  if (!inf) return;
  // The visitor starts at `infProt` so that each field below is looked up among its children. The
  // empty ids and zero limits are ignored when reading.
  Leitor r(arvore, *inf);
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
  const xml::ElementTree arvore(xml, "");
  NFe& n = *nfe_;
  // Resetting first means no value from a previously loaded document survives a field the new text
  // lacks.
  n = NFe{};

  const Elemento& raiz = arvore.Root();
  const Elemento* documento = &raiz;
  // For either wrapper name, the protocol is read from the wrapper and the document proper is its
  // `NFe` child.
  if (std::string_view(raiz.name) == "nfeProc" || std::string_view(raiz.name) == "procNFe") {
    lerProtocolo(arvore, raiz, n.procNFe);
    documento = arvore.Child(&raiz, "NFe");
  }
  const Elemento* inf = arvore.Child(documento, "infNFe");
  if (!inf) throw EDFeException("Arquivo xml incorreto.");
  std::string_view id, versao;
  if (!arvore.Attribute(inf, "Id", id)) throw EDFeException("Não encontrei o atributo: Id");
  if (!arvore.Attribute(inf, "versao", versao)) throw EDFeException("Não encontrei o atributo: versao");
  n.infNFe.Id = aparado(id);
  versao = aparado(versao);
  double v = 0;
  // A `versao` that does not parse leaves 0.
  std::from_chars(versao.data(), versao.data() + versao.size(), v);
  n.infNFe.versao = v;

  Leitor leitor(arvore, *inf);
  // The layout drives the whole read, calling back into `Leitor` for each group and field in
  // schema order.
  layout::infNFe(leitor, n);

  // A missing element yields an empty string, so absent supplement or signature parts come out as
  // "".
  const auto conteudo = [&](const Elemento* e) { return std::string(e ? aparado(arvore.Text(*e)) : ""); };
  if (const Elemento* supl = arvore.Child(documento, "infNFeSupl")) {
    n.infNFeSupl.qrCode = conteudo(arvore.Child(supl, "qrCode"));
    n.infNFeSupl.urlChave = conteudo(arvore.Child(supl, "urlChave"));
  }
  if (const Elemento* assinatura = arvore.Child(documento, "Signature")) {
    std::string_view uri;
    // The URI is taken from the first `Reference` found anywhere under `Signature`; if the
    // attribute is absent it stays empty.
    arvore.Attribute(arvore.Descendant(assinatura, "Reference"), "URI", uri);
    n.signature.URI = uri;
    n.signature.DigestValue = conteudo(arvore.Descendant(assinatura, "DigestValue"));
    n.signature.SignatureValue = conteudo(arvore.Descendant(assinatura, "SignatureValue"));
    n.signature.X509Certificate = conteudo(arvore.Descendant(assinatura, "X509Certificate"));
  }
}

} // namespace pravex
