#include "engine/schema/StreamingNoteValidator.h"

#include "engine/core/EDFeException.h"
#include "engine/schema/SchemaCache.h"
#include "engine/schema/ValidadorSchema.h"
#include "engine/xml/SafeXml.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace pravex::schema {

namespace {

constexpr double kVersaoPadrao = 4.00;

const char* Texto(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

// The start tag of the `NFe`, kept until its `infNFe` tells which schema validates it. Names and
// namespaces live in the parser's dictionary; attribute values are copied, as the parser frees
// normalized ones once the callback returns.
struct InicioAdiado {
  const xmlChar* localname = nullptr;
  const xmlChar* prefix = nullptr;
  const xmlChar* uri = nullptr;
  std::vector<const xmlChar*> namespaces;
  std::vector<const xmlChar*> atributos; // five per attribute, values rebuilt over `valores`
  std::vector<std::string> valores;
  std::string texto; // what came between it and its first child

  void Guardar(const xmlChar* nome, const xmlChar* prefixo, const xmlChar* ns, int nbNamespaces, const xmlChar** nss,
               int nbAtributos, const xmlChar** atts) {
    localname = nome;
    prefix = prefixo;
    uri = ns;
    namespaces.assign(nss, nss + 2 * nbNamespaces);
    atributos.assign(atts, atts + 5 * nbAtributos);
    valores.clear();
    texto.clear();
    for (int i = 0; i < nbAtributos; ++i)
      valores.emplace_back(Texto(atts[5 * i + 3]), atts[5 * i + 4] - atts[5 * i + 3]);
    for (int i = 0; i < nbAtributos; ++i) {
      const auto* valor = reinterpret_cast<const xmlChar*>(valores[static_cast<std::size_t>(i)].data());
      atributos[static_cast<std::size_t>(5 * i + 3)] = valor;
      atributos[static_cast<std::size_t>(5 * i + 4)] = valor + valores[static_cast<std::size_t>(i)].size();
    }
  }
};

// The value of the attribute with this local name (any namespace), as xmlGetProp finds it.
std::string Atributo(int nbAtributos, const xmlChar** atts, const char* nome) {
  for (int i = 0; i < nbAtributos; ++i)
    if (std::strcmp(Texto(atts[5 * i]), nome) == 0)
      return std::string(Texto(atts[5 * i + 3]), atts[5 * i + 4] - atts[5 * i + 3]);
  return {};
}

} // namespace

struct StreamingNoteValidator::SchemaContext {
  std::shared_ptr<const SchemaCompilado> schema;
  ContextoValidacao ctxt{nullptr, xmlSchemaFreeValidCtxt};
};

// The parse of one text: events before the `NFe` are skipped, its start is held until the version is
// known, then its subtree is handed to the schema validator as if it were the document.
struct StreamingNoteValidator::Stream {
  enum class Fase { Procurando, Adiando, Validando, Concluida, Desviada };

  StreamingNoteValidator& dono;
  xmlParserCtxt* parser = nullptr;
  Fase fase = Fase::Procurando;
  // The elements the validator was given and not yet closed (names from the parser's dictionary).
  struct Aberto {
    const xmlChar *localname, *prefix, *uri;
  };
  std::vector<Aberto> abertos;
  InicioAdiado inicio;
  xmlSAXHandler* validador = nullptr; // the validator's handlers, as plugged
  void* dadosValidador = nullptr;
  xmlSchemaSAXPlugPtr plug = nullptr;
  xmlSchemaValidCtxt* ctxt = nullptr;

  explicit Stream(StreamingNoteValidator& v) : dono(v) {}
  ~Stream() { Desligar(); }

  static Stream& De(void* ctx) { return *static_cast<Stream*>(ctx); }

  // Leaves the stream: the tree gives the answer.
  void Desviar() {
    fase = Fase::Desviada;
    xmlStopParser(parser);
  }

  // A text cut short leaves elements open; the validator closes them first, as it keeps state for
  // each open element that unplugging alone does not free.
  void Desligar() {
    if (!plug) return;
    for (; !abertos.empty(); abertos.pop_back())
      validador->endElementNs(dadosValidador, abertos.back().localname, abertos.back().prefix, abertos.back().uri);
    xmlSchemaSAXUnplug(plug);
    plug = nullptr;
  }

  // A schema that cannot be had is left to the tree, which raises its fault in the tree's order.
  void Ligar(double versao) {
    try {
      ctxt = dono.ContextFor(versao);
    } catch (const EDFeException&) {
      return Desviar();
    }
    validador = nullptr;
    dadosValidador = nullptr;
    plug = xmlSchemaSAXPlug(ctxt, &validador, &dadosValidador);
    if (!plug) return Desviar();
    validador->startElementNs(dadosValidador, inicio.localname, inicio.prefix, inicio.uri,
                              static_cast<int>(inicio.namespaces.size() / 2), inicio.namespaces.data(),
                              static_cast<int>(inicio.atributos.size() / 5), 0, inicio.atributos.data());
    if (!inicio.texto.empty())
      validador->characters(dadosValidador, reinterpret_cast<const xmlChar*>(inicio.texto.data()),
                            static_cast<int>(inicio.texto.size()));
    fase = Fase::Validando;
    abertos.push_back({inicio.localname, inicio.prefix, inicio.uri});
  }

  static void AoAbrir(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri, int nbNamespaces,
                      const xmlChar** namespaces, int nbAtributos, int nbPadrao, const xmlChar** atributos) {
    Stream& s = De(ctx);
    switch (s.fase) {
    case Fase::Procurando:
      if (ElementoNFe(Texto(localname), Texto(uri))) {
        s.inicio.Guardar(localname, prefix, uri, nbNamespaces, namespaces, nbAtributos, atributos);
        s.fase = Fase::Adiando;
      }
      return;
    case Fase::Adiando: {
      // The tree reads the version from the first `infNFe` child wherever it stands; here it must
      // be the first child.
      if (std::strcmp(Texto(localname), "infNFe") != 0) return s.Desviar();
      const double v = LerVersao(Atributo(nbAtributos, atributos, "versao"));
      s.Ligar(v > 0 ? v : kVersaoPadrao);
      if (s.fase != Fase::Validando) return;
      break;
    }
    case Fase::Validando: break;
    default: return;
    }
    s.abertos.push_back({localname, prefix, uri});
    s.validador->startElementNs(s.dadosValidador, localname, prefix, uri, nbNamespaces, namespaces, nbAtributos,
                                nbPadrao, atributos);
  }

  static void AoFechar(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri) {
    Stream& s = De(ctx);
    if (s.fase == Fase::Adiando) s.Ligar(kVersaoPadrao); // an `NFe` with no child
    if (s.fase != Fase::Validando) return;
    s.validador->endElementNs(s.dadosValidador, localname, prefix, uri);
    s.abertos.pop_back();
    if (s.abertos.empty()) {
      s.Desligar();
      s.fase = Fase::Concluida;
    }
  }

  static void AoTexto(void* ctx, const xmlChar* texto, int tamanho) {
    Stream& s = De(ctx);
    if (s.fase == Fase::Adiando) s.inicio.texto.append(Texto(texto), static_cast<std::size_t>(tamanho));
    else if (s.fase == Fase::Validando) s.validador->characters(s.dadosValidador, texto, tamanho);
  }

  static void AoCData(void* ctx, const xmlChar* texto, int tamanho) {
    Stream& s = De(ctx);
    if (s.fase == Fase::Adiando) s.Desviar();
    else if (s.fase == Fase::Validando) s.validador->cdataBlock(s.dadosValidador, texto, tamanho);
  }

  // A DOCTYPE is refused by the tree, with its own message.
  static void AoDoctype(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) { De(ctx).Desviar(); }
};

StreamingNoteValidator::StreamingNoteValidator(std::string pastaSchemas) : pasta_(std::move(pastaSchemas)) {}

StreamingNoteValidator::~StreamingNoteValidator() = default;

std::string StreamingNoteValidator::SchemaFile(double versao) {
  const long chave = std::lround(versao * 100);
  auto it = arquivoPorVersao_.find(chave);
  if (it == arquivoPorVersao_.end())
    it = arquivoPorVersao_.emplace(chave, lista_.Localizar(pasta_, "Nfe", versao)).first;
  return it->second;
}

xmlSchemaValidCtxt* StreamingNoteValidator::ContextFor(double versao) {
  const std::string arquivo = SchemaFile(versao);
  auto& contexto = contextos_[arquivo];
  if (!contexto) {
    auto novo = std::make_unique<SchemaContext>();
    novo->schema = ObterSchema(arquivo);
    novo->ctxt = NovoContexto(*novo->schema, mensagens_);
    contexto = std::move(novo);
  }
  return contexto->ctxt.get();
}

std::string StreamingNoteValidator::Validate(std::string_view xml) {
  Stream stream(*this);
  const xml::ParserPtr parser = xml::eventParser(
      xml, {Stream::AoAbrir, Stream::AoFechar, Stream::AoTexto, Stream::AoCData, Stream::AoDoctype}, &stream);
  if (!parser) return FromTree(xml);
  stream.parser = parser.get();
  mensagens_.clear();
  const bool lido = xml::readEvents(parser.get());
  stream.Desligar();
  // An unbound prefix names a node by its whole QName in the tree, by its local name here.
  if (stream.fase != Stream::Fase::Concluida || !lido || !parser->nsWellFormed) return FromTree(xml);
  std::string mensagem;
  Resultado(xmlSchemaIsValid(stream.ctxt) == 1 ? 0 : 1, mensagens_, mensagem);
  return mensagem;
}

std::string StreamingNoteValidator::FromTree(std::string_view xml) {
  ++respostasDaArvore_;
  return ValidateTree(xml);
}

std::string StreamingNoteValidator::ValidateTree(std::string_view xml) {
  auto doc = xml::parseUntrusted(xml, kFalhaInterpretarXML);
  xmlNode* nfe = LocalizarNFe(doc.get());
  if (!nfe) return "NFe não encontrada no XML";
  double versao = kVersaoPadrao;
  if (xmlNode* inf = xml::child(nfe, "infNFe"))
    if (const double v = LerVersao(xml::attribute(inf, "versao")); v > 0) versao = v;
  std::string mensagem;
  ValidarElemento(nfe, SchemaFile(versao), mensagem);
  return mensagem;
}

} // namespace pravex::schema
