/*
 * Writes the envEvento batch and reads a stored event back. Each GerarXML call makes one
 * EscritorEvento. That writer produces each item's evento element, fills the item's Id and
 * dhEvento, and collects non-fatal alerts into the batch. Items that already hold signed XML enter
 * the batch as they are. LerXMLFromString parses a stored file into a single item with its
 * request, signature and answer. DetalheEPEC gathers from a note the summary that an EPEC event
 * carries.
 */
#include "engine/events/EventoNFe.h"

#include "engine/core/DeclaracaoXml.h"
#include "engine/core/DocumentoFiscal.h"
#include "engine/core/EDFeException.h"
#include "engine/key/ChaveAcesso.h"
#include "engine/webservices/RespostaXml.h"
#include "engine/webservices/RetornoAutorizacao.h"
#include "engine/webservices/UFs.h"
#include "engine/xml/ArquivoXml.h"
#include "engine/xml/SafeXml.h"

#include <algorithm>
#include <cstdio>

namespace pravex {
namespace {

constexpr const char* kNameSpace = "http://www.portalfiscal.inf.br/nfe";

// Only the value is escaped; the element name goes in as given.
std::string Tag(const std::string& nome, const std::string& valor) {
  return "<" + nome + ">" + EscaparTextoXml(valor) + "</" + nome + ">";
}

// Precision 2 pads to at least two digits: 5 gives "05", and 123 stays "123".
std::string DoisDigitos(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.2d", n);
  return buf;
}

// Removes every CR and LF, including those inside signed items and text values.
std::string SemQuebras(std::string s) {
  s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n'; }), s.end());
  return s;
}

// Holds references to the batch's options, version and alert list, so it must not outlive the
// EventoNFe that made it. A failed check only adds an alert, and writing goes on.
class EscritorEvento {
public:
  EscritorEvento(const OpcoesEvento& opcoes, const std::string& versao, std::vector<std::string>& alertas)
      : opcoes_(opcoes), versao_(versao), alertas_(alertas) {}

  std::string Evento(InfEvento& inf) {
    const DescricaoTipoEvento& tipo = DescricaoEvento(inf.tpEvento);
    const std::string chave = SomenteNumeros(inf.chNFe);
    // The Id is "ID", the six-digit kind code, the 44-digit key and a two-digit sequence: 2+6+44+2
    // = 54 characters. A shorter key gives a shorter Id and the alert below.
    inf.Id = "ID" + std::string(tipo.codigo) + chave + DoisDigitos(inf.nSeqEvento);
    if (inf.Id.size() < 54) alertas_.push_back("ID de Evento inválido");
    // A cOrgao of 0 falls back to the state code in the key.
    const int cOrgao = inf.cOrgao != 0 ? inf.cOrgao : ExtrairUFChave(chave);

    std::string x = "<evento xmlns=\"" + std::string(kNameSpace) + "\" versao=\"" + versao_ + "\"><infEvento Id=\"" +
                    inf.Id + "\">";
    x += Tag("cOrgao", DoisDigitos(cOrgao));
    x += Tag("tpAmb", inf.tpAmb == taProducao ? "1" : "2");
    x += Autor(inf, chave);
    if (!ValidarChave(chave)) alertas_.push_back("Chave de NF-e inválida");
    x += Tag("chNFe", chave);
    // The national environment has no clock of its own: the event's author's state gives it.
    const int orgaoFuso = cOrgao == kOrgaoAN ? ExtrairUFChave(chave) : cOrgao;
    inf.dhEvento = NoFusoDoOrgao(orgaoFuso, inf.dhEvento);
    // An offset already carried by the moment is written as is; otherwise the offset comes from
    // Fuso.
    x += Tag("dhEvento", inf.dhEvento.isoDateTime() +
                             (inf.dhEvento.hasOffset() ? inf.dhEvento.offsetText() : Fuso(orgaoFuso, inf.dhEvento)));
    x += Tag("tpEvento", std::string(tipo.codigo));
    x += Tag("nSeqEvento", std::to_string(inf.nSeqEvento));
    x += Tag("verEvento", versao_);
    x += Detalhe(inf.tpEvento, inf.detEvento);
    return x + "</infEvento></evento>";
  }

private:
  // The event's author, or the issuer inside the key; series 910-969 belong to a CPF padded to 14.
  std::string Autor(const InfEvento& inf, const std::string& chave) {
    std::string documento = SomenteNumeros(inf.CNPJ);
    // Without a configured author, the 14 issuer digits at key positions 6-19 are used.
    if (documento.empty() && chave.size() == 44) documento = chave.substr(6, 14);
    const int serie = ExtrairSerieChave(chave);
    // Example: in series 930, a 14-digit value made of "000" and an 11-digit CPF becomes that
    // 11-digit CPF.
    if (documento.size() == 14 && serie >= 910 && serie <= 969) documento = documento.substr(3);
    // Any length other than 14, empty included, is written under the CPF tag.
    const bool cnpj = documento.size() == 14;
    if (!(cnpj ? ValidarCNPJ(documento) : ValidarCPF(documento))) alertas_.push_back("Conteúdo inválido");
    return Tag(cnpj ? "CNPJ" : "CPF", documento);
  }

  std::string Fuso(int cOrgao, const DateTime& quando) const {
    if (opcoes_.TimeZoneModo == tzManual) return opcoes_.TimeZoneStr;
    return FusoHorarioPorUF(webservices::CUFtoUF(cOrgao), quando);
  }

  // The moment of the event (an instant, as the clock gives it) on the clock of the offset it is
  // written with: the machine's wall clock with the state's offset would be another moment.
  DateTime NoFusoDoOrgao(int cOrgao, const DateTime& quando) const {
    // Every mode except manual is turned into by-state, so the system mode has no effect here.
    const ModoDeteccaoTZ modo = opcoes_.TimeZoneModo == tzManual ? tzManual : tzPorUF;
    return NoFuso(modo, opcoes_.TimeZoneStr, webservices::CUFtoUF(cOrgao), quando);
  }

  std::string Detalhe(TpEvento tipo, const DetEvento& det) const {
    // An empty detail version takes the batch version.
    const std::string versao = det.versao.empty() ? versao_ : det.versao;
    std::string x = "<detEvento versao=\"" + versao + "\">";
    x += Tag("descEvento", std::string(DescricaoEvento(tipo).descEvento));
    if (tipo == teCCe) {
      x += Tag("xCorrecao", Limpar(det.xCorrecao));
      const std::string_view fixo = opcoes_.RetirarAcentos ? kCondicaoUsoCCeSemAcentos : kCondicaoUsoCCe;
      // Without a text of its own, the fixed conditions of use are picked to match the accent
      // option.
      x += Tag("xCondUso", det.xCondUso.empty() ? std::string(fixo) : Limpar(det.xCondUso));
    } else if (tipo == teEPEC) {
      x += Tag("cOrgaoAutor", DoisDigitos(det.cOrgaoAutor));
      x += Tag("tpAutor", "1"); // the issuer: the only author this event takes
      x += Tag("verAplic", det.verAplic);
      x += Tag("dhEmi", det.dhEmi);
      x += Tag("tpNF", det.tpNF);
      x += Tag("IE", SomenteNumeros(det.IE));
      x += "<dest>" + Tag("UF", det.dest.UF);
      // A foreign id is written when one is present or the state is "EX"; otherwise 14 digits mean
      // CNPJ and any other length means CPF.
      if (!det.dest.idEstrangeiro.empty() || det.dest.UF == "EX") x += Tag("idEstrangeiro", det.dest.idEstrangeiro);
      else x += Tag(SomenteNumeros(det.dest.CNPJCPF).size() == 14 ? "CNPJ" : "CPF", SomenteNumeros(det.dest.CNPJCPF));
      if (!SomenteNumeros(det.dest.IE).empty()) x += Tag("IE", SomenteNumeros(det.dest.IE));
      x += Tag("vNF", det.dest.vNF) + Tag("vICMS", det.dest.vICMS) + Tag("vST", det.dest.vST) + "</dest>";
    } else {
      x += Tag("nProt", SomenteNumeros(det.nProt));
      x += Tag("xJust", Limpar(det.xJust));
    }
    return x + "</detEvento>";
  }

  std::string Limpar(const std::string& s) const {
    // The order is accents, then spaces, then line breaks replaced by QuebraLinha (skipped when it
    // is "\n"), then trimming.
    std::string r = opcoes_.RetirarAcentos ? RetirarAcentos(s) : s;
    if (opcoes_.RetirarEspacos) r = RetirarEspacos(r);
    if (opcoes_.QuebraLinha != "\n") r = TrocarQuebraLinha(r, opcoes_.QuebraLinha);
    return Aparar(r);
  }

  const OpcoesEvento& opcoes_;
  const std::string& versao_;
  std::vector<std::string>& alertas_;
};

} // namespace

DetEvento DetalheEPEC(const NFe& nfe, const std::string& dhEmiEscrito) {
  DetEvento d;
  d.descEvento = std::string(DescricaoEvento(teEPEC).descEvento);
  d.cOrgaoAutor = nfe.ide.cUF;
  // The application name is cut to 20 characters, and an empty one becomes "NFeEngine".
  d.verAplic = nfe.ide.verProc.empty() ? std::string("NFeEngine") : nfe.ide.verProc.substr(0, 20);
  d.dhEmi = dhEmiEscrito;
  d.tpNF = nfe.ide.tpNF == tnEntrada ? "0" : "1";
  d.IE = nfe.emit.IE;
  // For a foreign country the summary sends UF "EX" and the foreign id instead of a CNPJ or CPF.
  const bool exterior = PaisEstrangeiro(nfe.dest.enderDest.cPais);
  d.dest.UF = exterior ? std::string("EX") : nfe.dest.enderDest.UF;
  d.dest.CNPJCPF = exterior ? std::string() : nfe.dest.CNPJCPF;
  d.dest.idEstrangeiro = exterior ? nfe.dest.idEstrangeiro : std::string();
  // Only a contributor has an IE to register ("ISENTO" is no number).
  if (nfe.dest.indIEDest == inContribuinte) d.dest.IE = SomenteNumeros(nfe.dest.IE);
  const IcmsTot& t = nfe.total.ICMSTot;
  d.dest.vNF = t.vNF.toString(2);
  d.dest.vICMS = t.vICMS.toString(2);
  d.dest.vST = t.vST.toString(2);
  return d;
}

std::string EventoNFe::GerarXML() {
  alertas_.clear();
  EscritorEvento escritor(Opcoes, versao, alertas_);
  std::string eventos;
  for (ItemEvento& item : Evento) {
    // Every item is written even when its signed XML is what gets sent, so Ids, dhEvento and
    // alerts are refreshed on each call.
    const std::string gerado = escritor.Evento(item.InfEvento);
    eventos += item.XMLAssinado.empty() ? gerado : RemoverDeclaracaoXml(item.XMLAssinado);
  }
  // More than 20 events only adds an alert; the batch is still built.
  if (Evento.size() > static_cast<std::size_t>(kMaximoEventosLote))
    alertas_.push_back("Número de ocorrências maior que o máximo permitido - Máximo " +
                       std::to_string(kMaximoEventosLote));
  xmlEnvio_ = SemQuebras("<envEvento xmlns=\"" + std::string(kNameSpace) + "\" versao=\"" + versao + "\">" +
                         Tag("idLote", std::to_string(idLote)) + eventos + "</envEvento>");
  return xmlEnvio_;
}

std::string EventoNFe::ObterNomeArquivo() const {
  // Example: idLote 7 with a correction letter as the first event gives "7-cce.xml".
  if (Evento.empty()) throw EDFeException("Obter nome do arquivo de Evento não Implementado!");
  return std::to_string(idLote) + std::string(DescricaoEvento(Evento.front().InfEvento.tpEvento).sufixoLote);
}

void EventoNFe::LerXML(const std::string& arquivo) { LerXMLFromString(LerArquivoXml(arquivo), arquivo); }

void EventoNFe::LerXMLFromString(const std::string& texto, const std::string& arquivo) {
  using webservices::DataHora;
  using webservices::Texto;
  const std::string xml = RemoverBOM(texto);
  xml::DocPtr doc = xml::parseUntrusted(xml, "Erro ao ler o arquivo de evento: ");
  xmlNode* raiz = xmlDocGetRootElement(doc.get());
  // Takes the first evento anywhere under the root, so both a bare evento and a procEventoNFe
  // load.
  xmlNode* evento = xml::findFirst(raiz, "evento");
  const xmlNode* inf = xml::child(evento, "infEvento");
  if (!inf) throw EDFeException("Evento não encontrado no XML");
  const auto tipo = TipoEventoDoCodigo(Texto(inf, "tpEvento"));
  // Kinds missing from the table raise here.
  if (!tipo) throw EDFeException("Tipo de evento não suportado: " + Texto(inf, "tpEvento"));

  ItemEvento item;
  InfEvento& e = item.InfEvento;
  e.Id = xml::attribute(inf, "Id");
  e.cOrgao = webservices::Inteiro(inf, "cOrgao");
  e.tpAmb = webservices::Ambiente(inf);
  e.CNPJ = Texto(inf, "CNPJ").empty() ? Texto(inf, "CPF") : Texto(inf, "CNPJ");
  e.chNFe = Texto(inf, "chNFe");
  e.dhEvento = DataHora(inf, "dhEvento");
  e.tpEvento = *tipo;
  e.nSeqEvento = webservices::Inteiro(inf, "nSeqEvento");
  e.versaoEvento = Texto(inf, "verEvento");
  const xmlNode* det = xml::child(inf, "detEvento");
  // Only the fields of the correction letter and of cancellation are read; the EPEC fields keep
  // their defaults.
  e.detEvento = {xml::attribute(det, "versao"), Texto(det, "descEvento"), Texto(det, "xCorrecao"),
                 Texto(det, "xCondUso"),        Texto(det, "nProt"),      Texto(det, "xJust")};

  const xmlNode* assinatura = xml::child(evento, "Signature");
  const xmlNode* referencia = xml::child(xml::child(assinatura, "SignedInfo"), "Reference");
  item.signature = {xml::attribute(referencia, "URI"), xml::content(xml::child(referencia, "DigestValue")),
                    xml::content(xml::child(assinatura, "SignatureValue")),
                    xml::content(xml::findFirst(assinatura ? assinatura->children : nullptr, "X509Certificate"))};
  // The first evento cut from the raw text, which GerarXML later sends verbatim instead of the
  // rewritten element.
  const std::vector<std::string> assinados = webservices::RecortarElementos(xml, "evento");
  if (!assinados.empty()) item.XMLAssinado = assinados.front();

  const xmlNode* ret = xml::child(xml::findFirst(raiz, "retEvento"), "infEvento");
  RetInfEvento& r = item.RetInfEvento;
  r.Id = xml::attribute(ret, "Id");
  r.tpAmb = webservices::Ambiente(ret);
  r.verAplic = Texto(ret, "verAplic");
  r.cOrgao = webservices::Inteiro(ret, "cOrgao");
  r.cStat = webservices::Inteiro(ret, "cStat");
  r.xMotivo = Texto(ret, "xMotivo");
  r.chNFe = Texto(ret, "chNFe");
  r.tpEvento = Texto(ret, "tpEvento");
  r.xEvento = Texto(ret, "xEvento");
  r.nSeqEvento = webservices::Inteiro(ret, "nSeqEvento");
  r.CNPJDest = Texto(ret, "CNPJDest");
  r.emailDest = Texto(ret, "emailDest");
  r.dhRegEvento = DataHora(ret, "dhRegEvento");
  r.nProt = Texto(ret, "nProt");
  // The whole text that was read, given a UTF-8 declaration.
  r.XML = ComDeclaracaoUTF8(xml);
  r.NomeArquivo = arquivo;
  item.NomeArquivo = arquivo;

  // This point is reached only after every raising check, so a failed read leaves the batch as it
  // was. The batch version follows the root's attribute when the root has one.
  Clear();
  versao = xml::attribute(raiz, "versao").empty() ? versao : xml::attribute(raiz, "versao");
  Evento.push_back(std::move(item));
}

} // namespace pravex
