/*
 * Serializes an `NFe` model into NF-e XML text and collects validation alerts. `GerarXml` first
 * recomputes the access key and writes back the `Id`, check digit and code. It then runs the
 * shared layout with an `Escritor` visitor, adds the supplement and the signature template, and
 * optionally wraps everything in `nfeProc` with the protocol. `Escritor` appends to one output
 * string and counts the values that carry weight. An optional group whose body adds no such value
 * is cut back out of the text, together with the alerts it raised. The alerts are formatted with
 * the configured template only at the end, so dropped groups leave none behind.
 */
#include "engine/xml/NFeXmlWriter.h"

#include "engine/webservices/UFs.h"

#include "engine/core/DocumentoFiscal.h"
#include "engine/key/ChaveAcesso.h"
#include "engine/ssl/DFeOpenSSL.h"
#include "engine/xml/NFeLayout.h"

#include <cmath>
#include <cstdio>

namespace pravex {

namespace {

constexpr const char* kDSig = "http://www.w3.org/2000/09/xmldsig#";
constexpr const char* kC14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx), so "ação" is 6 bytes but 4
// characters; length limits are therefore checked in characters.
std::size_t caracteres(std::string_view utf8) {
  std::size_t n = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// Escaping as an XML library serializes text content and attribute values.
void escapar(std::string& out, std::string_view s, bool atributo) {
  // Copies the unchanged run before each special character in one append, then the entity. Quote,
  // LF and tab are escaped only inside attribute values, while CR is always escaped.
  std::size_t inicio = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char* entidade = nullptr;
    switch (s[i]) {
      case '&': entidade = "&amp;"; break;
      case '<': entidade = "&lt;"; break;
      case '>': entidade = "&gt;"; break;
      case '\r': entidade = "&#13;"; break;
      case '"': entidade = atributo ? "&quot;" : nullptr; break;
      case '\n': entidade = atributo ? "&#10;" : nullptr; break;
      case '\t': entidade = atributo ? "&#9;" : nullptr; break;
      default: break;
    }
    if (!entidade) continue;
    out.append(s.data() + inicio, i - inicio);
    out += entidade;
    inicio = i + 1;
  }
  out.append(s.data() + inicio, s.size() - inicio);
}

std::string versaoTexto(double versao) {
  char buf[16];
  // Always two decimals: 4 gives "4.00" and 3.1 gives "3.10".
  std::snprintf(buf, sizeof buf, "%.2f", versao);
  return buf;
}

std::string formatarDouble(double v, int casas) {
  static constexpr double kPotencias[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
  // `casas` must be 0..10 to index the table. The value is rounded once at the target scale, so
  // every later step works on an integer.
  const double escalado = std::round(v * kPotencias[casas]);
  char buf[64];
  if (std::fabs(escalado) < 9e18) {
    // integer arithmetic keeps the usual values exact and avoids the cost of printf
    long long inteiro = static_cast<long long>(escalado);
    const bool negativo = inteiro < 0;
    unsigned long long resto = negativo ? static_cast<unsigned long long>(-inteiro) : static_cast<unsigned long long>(inteiro);
    char* fim = buf + sizeof buf;
    char* p = fim;
    // Digits are written backwards from the end of the buffer. For v = -2.5 with 2 places, the
    // scaled value is -250, the loop writes "50", then '.', then "2" and '-', giving "-2.50".
    for (int i = 0; i < casas; ++i, resto /= 10) *--p = static_cast<char>('0' + resto % 10);
    if (casas > 0) *--p = '.';
    do { *--p = static_cast<char>('0' + resto % 10); resto /= 10; } while (resto > 0);
    if (negativo) *--p = '-';
    return std::string(p, fim);
  }
  // Magnitudes beyond the `long long` range fall back to printf formatting of the already rounded
  // value.
  std::snprintf(buf, sizeof buf, "%.*f", casas, escalado / kPotencias[casas]);
  return buf;
}

bool forcar(ForcarGeracaoTag f, TpAmb amb) {
  // `fgtSempre` forces the tag in both environments; the other two settings do so only in the
  // matching one.
  return f == fgtSempre || (f == fgtSomenteProducao && amb == taProducao) ||
         (f == fgtSomenteHomologacao && amb == taHomologacao);
}

// The visitor that turns the layout description into text.
class Escritor : public layout::OpcoesVisitante {
public:
  static constexpr bool writing = true;

  // An alert kept raw until the end: most of them belong to groups that are dropped.
  struct Alerta {
    const char* id;
    const char* tag;
    std::string msg;
  };

  Escritor(const NFeWriterOptions& o, const std::string& fuso) : opcoes_(o), fuso_(fuso) {
    out_.reserve(64 * 1024);
  }

  std::string& texto() { return out_; }
  // Conditional parts of the layout are written only when their condition holds.
  bool when(bool c) const { return c; }

  // A required group stays even without values; its parent decides whether anything is written.
  template <class F> void gr(const char* tag, F&& corpo) {
    const int antes = valores_;
    abrir(tag);
    ++nivel_;
    corpo();
    --nivel_;
    fechar(tag);
    // The required group is always written, but it passes a single count to its parent only if
    // something inside it counted. An empty required group therefore does not by itself keep an
    // optional parent alive.
    valores_ = antes + (valores_ > antes ? 1 : 0);
  }
  template <class F> void g(const char* tag, F&& corpo) {
    const std::size_t pos = out_.size();
    const std::size_t alertasAntes = alertas_.size();
    const int antes = valores_;
    abrir(tag);
    ++nivel_;
    corpo();
    --nivel_;
    // No counted value was written inside, so the opening tag, anything nested, and the alerts
    // raised inside are all rolled back.
    if (valores_ == antes) {
      out_.resize(pos);
      alertas_.resize(alertasAntes);
      ultimoFoiTexto_ = false;
    } else {
      fechar(tag);
    }
  }
  template <class F> void gChoice(const char* tag, F&& corpo) {
    g(tag, [&] { corpo(std::string_view(tag)); });
  }
  template <class T, class F> void l(const char* tag, std::vector<T>& itens, F&& corpo) {
    // Each item gets its own optional group, so an item with no values leaves no element behind.
    for (T& item : itens) g(tag, [&] { corpo(item); });
  }
  void attr(const char* nome, const std::string& valor) {
    std::string a = std::string(" ") + nome + "=\"";
    escapar(a, valor, true);
    a += '"';
    // Inserts just before the last character of the output, the '>' of the tag that was just
    // opened. It must therefore be called before any child is written. Attributes do not count as
    // values.
    out_.insert(out_.size() - 1, a);
  }
  void attr(const char* nome, int valor) { attr(nome, std::to_string(valor)); }
  void text(const std::string& s) {
    const std::string t = Aparar(s);
    if (t.empty()) return;
    escapar(out_, t, false);
    ultimoFoiTexto_ = true;
    ++valores_;
  }

  void f(TipoCampo tc, const char* id, const char* tag, int min, int max, int occ, const std::string& v) {
    std::string s = tc == tcStrOrig ? v : Aparar(v);
    // `tcEsp` content must be all digits, or an alert is raised; it is still written.
    if (tc == tcEsp && !s.empty() && !SaoDigitos(s)) alerta(id, tag, "Conteúdo inválido [" + s + "]");
    // `tcNumStr` is left-padded with zeros up to `min`, so "12" with min 3 becomes "012".
    if (tc == tcNumStr && !s.empty() && static_cast<int>(s.size()) < min) s.insert(0, min - s.size(), '0');
    campo(id, tag, min, max, occ, s, !s.empty(), false);
  }
  void f(TipoCampo tc, const char* id, const char* tag, int min, int max, int occ, int v) {
    // Non-integer field types reuse the string path, which gives them the `tcEsp` and `tcNumStr`
    // handling.
    if (tc != tcInt && tc != tcInt64) return f(tc, id, tag, min, max, occ, std::to_string(v));
    const bool tem = v != 0 || occ == 1;
    std::string s = tem ? std::to_string(v) : std::string();
    if (tem && static_cast<int>(s.size()) < min) s.insert(0, min - s.size(), '0');
    // A zero is omitted unless the field is required. A required zero is written but does not
    // count, so it alone does not keep its group.
    campo(id, tag, min, max, occ, s, v != 0 || occ == 1, false, v != 0);
  }
  void f(TipoCampo tc, const char* id, const char* tag, int min, int max, int occ, Decimal v) {
    const int casas = CasasDecimais(tc);
    // With `SuprimirDecimais`, a value equal to its integer rounding is written without decimals,
    // e.g. 10.00 as "10".
    const bool suprimir = opcoes_.SuprimirDecimais && v == v.rounded(0);
    decimal(id, tag, min, max, occ, v.isZero(), v.toString(casas), suprimir ? v.toString(0) : "");
  }
  void f(TipoCampo tc, const char* id, const char* tag, int min, int max, int occ, double v) {
    const int casas = CasasDecimais(tc);
    const std::string s = formatarDouble(v, casas);
    // A zero is detected on the formatted text, so "-0.00" counts as zero as well.
    const bool zero = s.find_first_not_of("0.-") == std::string::npos;
    const bool suprimir = opcoes_.SuprimirDecimais && std::floor(v) == v;
    decimal(id, tag, min, max, occ, zero, s, suprimir ? formatarDouble(v, 0) : "");
  }
  void f(TipoCampo tc, const char* id, const char* tag, int min, int max, int occ, const DateTime& v) {
    std::string s;
    if (!v.isNull()) {
      char buf[32];
      switch (tc) {
        // The date type picks the layout: `tcDatCFe` gives YYYYMMDD, `tcDatVcto` gives DD/MM/YYYY,
        // `tcHor` gives hh:mm:ss, and the default is the ISO date. A null date-time writes
        // nothing.
        case tcDatCFe: std::snprintf(buf, sizeof buf, "%04d%02d%02d", v.year, v.month, v.day); s = buf; break;
        case tcDatVcto: std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", v.day, v.month, v.year); s = buf; break;
        case tcDatHor: s = v.isoDateTime(); break;
        case tcHor: std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", v.hour, v.minute, v.second); s = buf; break;
        default: s = v.isoDate();
      }
    }
    campo(id, tag, min, max, occ, s, !s.empty(), false);
  }
  void t(const char* id, const char* tag, int min, int max, int occ, const std::string& v) {
    const std::string s = Aparar(v);
    // Free text is trimmed here and passed through `limparTexto` on output.
    campo(id, tag, min, max, occ, s, !s.empty(), true);
  }
  template <class E, std::size_t N>
  void e(const char* id, const char* tag, int occ, E v, const EnumCode<E> (&tabela)[N]) {
    const std::string s(codeOf(tabela, v));
    campo(id, tag, 1, 3, occ, s, !s.empty(), false);
  }
  void dh(const char* id, const char* tag, int occ, const DateTime& v) {
    // The ISO date-time with its offset is at most 25 characters.
    const std::string s = dataHora(v);
    campo(id, tag, 0, 25, occ, s, !s.empty(), false);
  }
  // A date-time read with its offset keeps it: another one would name another instant.
  std::string dataHora(const DateTime& v) const {
    if (v.isNull()) return {};
    // A date-time without its own offset gets the document's time zone text.
    return v.isoDateTime() + (v.hasOffset() ? v.offsetText() : fuso_);
  }
  void doc(const char* id, int occ, const std::string& cnpjCpf, bool completar) {
    std::string digitos = SomenteNumeros(cnpjCpf);
    // More than 11 digits, or none, means CNPJ; "123.456.789-09" leaves 11 digits and is treated
    // as a CPF.
    const bool cnpj = digitos.size() > 11 || digitos.empty();
    if (completar && !digitos.empty()) {
      const std::size_t tamanho = cnpj ? 14 : 11;
      // With `completar`, a short number is zero-padded on the left to 14 or 11 digits before
      // validation.
      if (digitos.size() < tamanho) digitos.insert(0, tamanho - digitos.size(), '0');
    }
    if (!digitos.empty() && !(cnpj ? ValidarCNPJ(digitos) : ValidarCPF(digitos)))
      alerta(id, cnpj ? "CNPJ" : "CPF", "Conteúdo inválido [" + digitos + "]");
    // The element name follows the digit count, and its length must be exactly 14 or 11.
    campo(id, cnpj ? "CNPJ" : "CPF", cnpj ? 14 : 11, cnpj ? 14 : 11, occ, digitos, !digitos.empty(), false);
  }
  // Technical responsible's CSRT: its id and the SHA-1 of CSRT + access key, in Base64.
  void csrt(const NFe& n) {
    // Both an id and a non-blank CSRT are needed; otherwise neither tag is written.
    if (opcoes_.IdCSRT == 0 || Aparar(opcoes_.CSRT).empty()) return;
    f(tcInt, "ZD08", "idCSRT", 2, 2, 1, opcoes_.IdCSRT);
    const std::string dados = Aparar(opcoes_.CSRT) + SomenteNumeros(n.infNFe.Id);
    // SHA-1 gives 20 bytes, which Base64 turns into exactly 28 characters, matching the length
    // limits of 28.
    f(tcStr, "ZD09", "hashCSRT", 28, 28, 1, openssl::Base64(openssl::Digest(dados, SSLDgst::dgstSHA1)));
  }
  // An element without content carrying one attribute, as the signature template has.
  void vazio(const char* tag, const char* atributo, const std::string& valor) {
    abrir(tag);
    // Drops the '>' that `abrir` appended so the attribute and "/>" can close the tag in place.
    // The value is written as given, without escaping.
    out_.pop_back();
    out_ += std::string(" ") + atributo + "=\"" + valor + "\"/>";
    // Counting it keeps the enclosing signature groups from being rolled back.
    ++valores_;
  }
  void cdata(const char* tag, const std::string& v) {
    abrir(tag);
    // The content goes inside CDATA unescaped and is not trimmed.
    out_ += "<![CDATA[" + v + "]]>";
    ultimoFoiTexto_ = true;
    fechar(tag);
    ++valores_;
  }

private:
  void abrir(const char* tag) {
    quebra();
    out_ += '<';
    out_ += tag;
    out_ += '>';
    ultimoFoiTexto_ = false;
  }
  void fechar(const char* tag) {
    // After text content the closing tag stays on the same line, so indented output still reads
    // <a>x</a>.
    if (!ultimoFoiTexto_) quebra();
    out_ += "</";
    out_ += tag;
    out_ += '>';
    ultimoFoiTexto_ = false;
  }
  void quebra() {
    if (!opcoes_.IdentarXML) return;
    out_ += '\n';
    // Indentation is two spaces per nesting level, and only when `IdentarXML` is set.
    out_.append(static_cast<std::size_t>(nivel_) * 2, ' ');
  }

  void decimal(const char* id, const char* tag, int min, int max, int occ, bool zero, std::string s,
               const std::string& inteiro) {
    // The integer-only text replaces the decimal one when suppression applies.
    if (!inteiro.empty()) s = inteiro;
    if (opcoes_.DecimalChar != ".")
      if (auto p = s.find('.'); p != std::string::npos) s.replace(p, 1, opcoes_.DecimalChar);
    const bool tem = !zero || occ == 1;
    // The length check allows one character more than `max`.
    campo(id, tag, min, max + 1, occ, tem ? s : std::string(), tem, false, !zero);
  }

  void campo(const char* id, const char* tag, int min, int max, int occ, const std::string& valor, bool temValor,
             bool limpar) {
    campo(id, tag, min, max, occ, valor, temValor, limpar, temValor);
  }
  // Checks, alert and output of one leaf; `conta` tells whether the value makes its group worth writing.
  void campo(const char* id, const char* tag, int min, int max, int occ, const std::string& valor, bool temValor,
             bool limpar, bool conta) {
    // A negative `occ` skips the field entirely: no check, no alert, no output.
    if (occ < 0) return;
    std::string msg;
    const auto tamanho = static_cast<int>(caracteres(valor));
    if (occ == 1 && !temValor && min > 0) msg = "Nenhum valor informado";
    // Each later check overwrites the earlier message, so "too long" wins. A one-character value
    // below `min` is not reported.
    if (temValor && tamanho < min && tamanho > 1) msg = "Tamanho menor que o mínimo permitido";
    if (tamanho > max) msg = "Tamanho maior que o máximo permitido";
    if (!msg.empty()) {
      if (msg != "Nenhum valor informado" && temValor) msg += " [" + valor + "]";
      alerta(id, tag, msg);
    }
    if (!temValor) {
      if (occ == 1) {
        // A required field without a value is still written as an empty element <tag/>.
        quebra();
        out_ += '<';
        out_ += tag;
        out_ += "/>";
        ultimoFoiTexto_ = false;
      }
      return;
    }
    abrir(tag);
    // Only free-text fields (`limpar`) get accent removal, space handling and line-break
    // replacement.
    escapar(out_, limpar ? limparTexto(valor) : valor, false);
    ultimoFoiTexto_ = true;
    fechar(tag);
    if (conta) ++valores_;
  }

  std::string limparTexto(const std::string& s) const {
    std::string r = opcoes_.RetirarAcentos ? RetirarAcentos(s) : s;
    if (opcoes_.RetirarEspacos) r = RetirarEspacos(r);
    if (opcoes_.QuebraLinha != "\n") r = TrocarQuebraLinha(r, opcoes_.QuebraLinha);
    return Aparar(r);
  }

  void alerta(const char* id, const char* tag, std::string msg) { alertas_.push_back({id, tag, std::move(msg)}); }

public:
  // The alerts of what was written, in the configured template.
  void formatarAlertas(std::vector<std::string>& destino) const {
    for (const Alerta& a : alertas_) destino.push_back(formatar(a.id, a.tag, a.msg));
  }

private:
  std::string formatar(const char* id, const char* tag, const std::string& msg) const {
    std::string a = opcoes_.FormatoAlerta;
    auto trocar = [&](const std::string& de, const std::string& para) {
      // The search resumes past the inserted text, so a replacement that contains its own
      // placeholder is not expanded again.
      for (std::size_t p = a.find(de); p != std::string::npos; p = a.find(de, p + para.size())) a.replace(p, de.size(), para);
    };
    trocar("%TAGNIVEL%", std::string("<") + tag + ">");
    trocar("%TAG%", std::string("<") + tag + ">");
    trocar("%ID%", id);
    trocar("%MSG%", msg);
    // The description placeholder receives the bare tag name.
    trocar("%DESCRICAO%", tag);
    return a;
  }

  const NFeWriterOptions& opcoes_;
  std::vector<Alerta> alertas_;
  std::string fuso_;
  std::string out_;
  int nivel_ = 0;
  int valores_ = 0;
  bool ultimoFoiTexto_ = false;
};

std::string fusoDoDocumento(const NFeWriterOptions& o, const NFe& n) {
  // The time zone text depends on the configured mode, the state derived from `cUF`, and the
  // emission date.
  return FusoHorario(o.TimeZoneModo, o.TimeZoneStr, webservices::CUFtoUF(n.ide.cUF), n.ide.dEmi);
}

void assinatura(Escritor& w, const Signature& s, const std::string& id) {
  w.g("Signature", [&] {
    w.attr("xmlns", kDSig);
    w.g("SignedInfo", [&] {
      w.vazio("CanonicalizationMethod", "Algorithm", kC14N);
      w.vazio("SignatureMethod", "Algorithm", std::string(kDSig) + "rsa-sha1");
      w.g("Reference", [&] {
        // The reference points at the `infNFe` Id, prefixed with '#'.
        w.attr("URI", "#" + id);
        w.g("Transforms", [&] {
          w.vazio("Transform", "Algorithm", std::string(kDSig) + "enveloped-signature");
          w.vazio("Transform", "Algorithm", kC14N);
        });
        w.vazio("DigestMethod", "Algorithm", std::string(kDSig) + "sha1");
        w.f(tcStrOrig, "", "DigestValue", 0, 1000, 1, s.DigestValue);
      });
    });
    w.f(tcStrOrig, "", "SignatureValue", 0, 100000, 1, s.SignatureValue);
    w.g("KeyInfo", [&] {
      w.g("X509Data", [&] { w.f(tcStrOrig, "", "X509Certificate", 0, 100000, 1, s.X509Certificate); });
    });
  });
}

bool gerarAssinatura(GeracaoTagAssinatura modo, const Signature& s) {
  const bool assinada = !s.DigestValue.empty() && !s.SignatureValue.empty() && !s.X509Certificate.empty();
  const bool nenhum = s.DigestValue.empty() && s.SignatureValue.empty() && s.X509Certificate.empty();
  switch (modo) {
    case taSempre: return true;
    case taNunca: return false;
    case taSomenteParaNaoAssinada: return nenhum;
    // The remaining mode writes the signature only when all three values are present.
    default: return assinada;
  }
}

void protocolo(Escritor& w, NFe& n) {
  ProcNFe& p = n.procNFe;
  w.g("protNFe", [&] {
    w.attr("versao", versaoTexto(n.infNFe.versao));
    w.g("infProt", [&] {
      w.e("PR05", "tpAmb", 1, p.tpAmb, kTpAmb);
      w.f(tcStr, "PR06", "verAplic", 1, 20, 1, p.verAplic);
      w.f(tcEsp, "PR07", "chNFe", 44, 44, 1, p.chNFe);
      // The receipt date-time is formatted through `dataHora` first and then written as a 19 to 25
      // character string.
      const std::string recebimento = w.dataHora(p.dhRecbto);
      w.f(tcStr, "PR08", "dhRecbto", 19, 25, 1, recebimento);
      w.f(tcStr, "PR09", "nProt", 15, 15, 1, p.nProt);
      w.f(tcStr, "PR10", "digVal", 28, 28, 1, p.digVal);
      w.f(tcInt, "PR11", "cStat", 3, 3, 1, p.cStat);
      w.f(tcStr, "PR12", "xMotivo", 1, 255, 1, p.xMotivo);
    });
  });
}

} // namespace

std::string NFeXmlWriter::ObterNomeArquivo() const { return SomenteNumeros(nfe_.infNFe.Id) + "-nfe.xml"; }

std::string NFeXmlWriter::GerarXml() {
  // Alerts from any previous run are discarded, so after this call they describe only this
  // document.
  alertas_.clear();
  NFe& n = nfe_;
  Escritor w(Opcoes, fusoDoDocumento(Opcoes, n));
  const double versao = n.infNFe.versao;
  // Layout 3.10 and later use 4-place percentages with 7 characters; earlier layouts use 2 places
  // with 5.
  w.pct = versao >= 3.10 ? tcDe4 : tcDe2;
  w.pctMax = versao >= 3.10 ? 7 : 5;
  w.unitario = versao >= 2.00 ? tcDe10 : tcDe4;
  w.ipiNaoTributado = Opcoes.GerarTagIPIparaNaoTributado;
  w.fatObrigatorio = Opcoes.CamposFatObrigatorios && versao >= 4.0;
  w.forcar938 = forcar(Opcoes.ForcarGerarTagRejeicao938, n.ide.tpAmb);
  w.forcar906 = forcar(Opcoes.ForcarGerarTagRejeicao906, n.ide.tpAmb);

  // The access key, and the identity it gives back to the document.
  const std::string emitente = n.avulsa.CNPJ.empty() ? n.emit.CNPJCPF : n.avulsa.CNPJ;
  int tpEmis = 1;
  for (const auto& row : kTpEmis)
    if (row.value == n.ide.tpEmis) tpEmis = row.code[0] - '0';
  const std::string chave =
      GerarChaveAcesso(n.ide.cUF, emitente, n.ide.serie, n.ide.mod, n.ide.cNF, tpEmis, n.ide.nNF, n.ide.dEmi);
  // The key is recomputed from the identifying fields. `Id`, `cDV` and `cNF` are written back
  // before the layout runs, so the text carries them.
  n.infNFe.Id = "NFe" + chave;
  n.ide.cDV = ExtrairDigitoChave(chave);
  n.ide.cNF = ExtrairCodigoChave(chave);
  for (const NFRef& ref : n.ide.NFref)
    if (!ref.refNFe.empty() && !ValidarChave(ref.refNFe)) alertas_.push_back("Chave de NF-e Refenciada inválida");

  std::string& out = w.texto();
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  // A non-empty protocol number is what makes the output an `nfeProc` that carries `protNFe`.
  const bool comProtocolo = !n.procNFe.nProt.empty();
  auto documento = [&] {
    w.g("NFe", [&] {
      w.attr("xmlns", kNamespaceNFe);
      w.g("infNFe", [&] {
        w.attr("Id", n.infNFe.Id);
        w.attr("versao", versaoTexto(versao));
        layout::infNFe(w, n);
      });
      if (!n.infNFeSupl.qrCode.empty())
        w.g("infNFeSupl", [&] {
          const std::string qr = n.infNFeSupl.qrCode;
          // A QR code with "?p=" is written as an escaped, length-checked field; any other value
          // goes out as raw CDATA.
          if (qr.find("?p=") != std::string::npos) w.f(tcStr, "ZX02", "qrCode", 60, 1000, 1, qr);
          else w.cdata("qrCode", qr);
          if (versao >= 4.0) w.f(tcStr, "ZX03", "urlChave", 21, 85, 1, n.infNFeSupl.urlChave);
        });
      if (gerarAssinatura(Opcoes.GerarTagAssinatura, n.signature)) assinatura(w, n.signature, n.infNFe.Id);
    });
  };
  if (comProtocolo) {
    w.g("nfeProc", [&] {
      w.attr("xmlns", kNamespaceNFe);
      w.attr("versao", versaoTexto(versao));
      documento();
      protocolo(w, n);
    });
  } else {
    documento();
  }
  if (Opcoes.IdentarXML) out += '\n';
  w.formatarAlertas(alertas_);
  // With `SomenteValidar`, the alerts are still collected, but the text is discarded.
  if (Opcoes.SomenteValidar) return {};
  return std::move(out);
}

} // namespace pravex
