/*
 * Implements one fiscal document's operations on the NFe model and on the engine it belongs to.
 * GerarXML writes the model, with the engine's options, into XMLOriginal_. Validar, GravarXML,
 * GravarStream and EnviarEmail call GerarXML first only when that text is empty, so otherwise they
 * work on the last generated or loaded XML rather than on later model changes. Most failures go to
 * the engine's GerarException, and printing and mail go through the engine's DANFE and MAIL
 * components.
 */
#include "engine/documents/NotaFiscal.h"

#include "engine/NFeEngine.h"
#include "engine/core/DeclaracaoXml.h"
#include "engine/core/DocumentoFiscal.h"
#include "engine/core/EDFeException.h"
#include "engine/documents/DANFEInterface.h"
#include "engine/documents/NotasFiscais.h"
#include "engine/schema/ValidadorSchema.h"
#include "engine/webservices/CodigosStatus.h"
#include "engine/xml/NFeXmlReader.h"
#include "engine/xml/NFeXmlWriter.h"
#include "engine/xml/SafeXml.h"

#include <filesystem>
#include <sstream>

namespace pravex {

namespace fs = std::filesystem;

// The engine is held by reference, and every later operation reads its configuration through it.
NotaFiscal::NotaFiscal(NotasFiscais& colecao) : engine_(colecao.Engine()) {
  const auto& conf = engine_.Configuracoes();
  AplicarPadroesNovaNFe(NFe, conf.Geral().ModeloDFCodigo(), conf.Geral().VersaoDFNumero(), conf.WebServices().Ambiente,
                        conf.Geral().FormaEmissao);
  // Without a DANFE component, tpImp keeps the default that AplicarPadroesNovaNFe set.
  if (engine_.DANFE) NFe.ide.tpImp = engine_.DANFE->TipoDANFE();
}

void NotaFiscal::setXMLOriginal(const std::string& xml) {
  // The BOM goes first; otherwise the declaration would not be found at the start and a second one
  // would be put in front.
  XMLOriginal_ = ComDeclaracaoUTF8(RemoverBOM(xml));
  // Any "<Signature" substring counts as signed.
  XMLAssinado_ = XMLOriginal_.find("<Signature") != std::string::npos ? XMLOriginal_ : std::string();
}

std::string NotaFiscal::NumID() const { return SomenteNumeros(NFe.infNFe.Id); }

bool NotaFiscal::Confirmada() const { return webservices::CstatConfirmada(cStat()); }

bool NotaFiscal::Cancelada() const { return webservices::CstatCancelada(cStat()); }

std::string NotaFiscal::GerarXML() {
  const auto& conf = engine_.Configuracoes();
  NFeXmlWriter writer(NFe);
  NFeWriterOptions& o = writer.Opcoes;
  o.FormatoAlerta = conf.Geral().FormatoAlerta();
  o.RetirarAcentos = conf.Geral().RetirarAcentos;
  o.RetirarEspacos = conf.Geral().RetirarEspacos;
  o.IdentarXML = conf.Geral().IdentarXML;
  o.CamposFatObrigatorios = conf.Geral().CamposFatObrigatorios;
  o.ForcarGerarTagRejeicao938 = conf.Geral().ForcarGerarTagRejeicao938;
  o.ForcarGerarTagRejeicao906 = conf.Geral().ForcarGerarTagRejeicao906;
  o.QuebraLinha = conf.WebServices().QuebradeLinha;
  o.TimeZoneModo = conf.WebServices().TimeZoneConf.ModoDeteccao;
  o.TimeZoneStr = conf.WebServices().TimeZoneConf.TimeZoneStr;
  o.IdCSRT = conf.RespTec.IdCSRT;
  o.CSRT = conf.RespTec.CSRT;

  // The writer can give infNFe a new Id. When a file name was already set, it is renamed after the
  // new key in the same folder, and CalcularNomeArquivo throws if that key lacks 44 digits.
  const std::string idAnterior = NFe.infNFe.Id;
  setXMLOriginal(writer.GerarXml());
  if (!NomeArq.empty() && NFe.infNFe.Id != idAnterior)
    NomeArq = (fs::path(NomeArq).parent_path() / CalcularNomeArquivo()).string();

  Alertas.clear();
  for (const std::string& alerta : writer.ListaDeAlertas()) Alertas += alerta + "\r\n";
  return XMLOriginal_;
}

bool NotaFiscal::Validar() {
  std::string falha;
  try {
    if (XMLOriginal_.empty()) GerarXML();
    auto doc = xml::parseUntrusted(XMLOriginal_, schema::kFalhaInterpretarXML);
    xmlNode* elemento = schema::LocalizarNFe(doc.get());
    if (!elemento) throw EDFeException("NFe não encontrada no XML");
    // Both the authorization and the reception layouts validate the document with its `Nfe` schema.
    const std::string arquivoSchema = engine_.GerarNomeArqSchema("Nfe", NFe.infNFe.versao);
    std::string mensagem;
    if (schema::ValidarElemento(elemento, arquivoSchema, mensagem)) return true;
    ErroValidacao = "Falha na validação dos dados da nota: " + std::to_string(NFe.ide.nNF) + "\r\n" + Alertas;
    ErroValidacaoCompleto = ErroValidacao + "\r\n" + mensagem;
    // With ExibirErroSchema the schema's own message is added. The text then goes to
    // GerarException, after which false is returned.
    falha = engine_.Configuracoes().Geral().ExibirErroSchema ? ErroValidacaoCompleto : ErroValidacao;
  } catch (const EDFeException& e) {
    falha = e.what();
  }
  engine_.GerarException(falha);
  return false;
}

void NotaFiscal::LerXML(const std::string& xml) {
  setXMLOriginal(xml);
  NFeXmlReader(NFe).LerXml(XMLOriginal_);
}

std::string NotaFiscal::CalcularNomeArquivo() const {
  const std::string chave = NumID();
  // Only a whole access key names a file: an Id read from a foreign file cannot steer the path.
  if (chave.size() != 44) throw EDFeException("ID Inválido. Impossível Salvar XML");
  return chave + "-nfe.xml";
}

std::string NotaFiscal::CalcularPathArquivo() const {
  const auto& arquivos = engine_.Configuracoes().Arquivos();
  const DateTime data = arquivos.EmissaoPathNFe ? NFe.ide.dEmi : DateTime{};
  return arquivos.GetPathNFe(data, NFe.emit.CNPJCPF, NFe.emit.IE, NFe.ide.mod);
}

std::string NotaFiscal::CalcularNomeArquivoCompleto(const std::string& NomeArquivo,
                                                    const std::string& PathArquivo) const {
  const fs::path nome = NomeArquivo.empty() ? CalcularNomeArquivo() : NomeArquivo;
  // A name that already has a folder is used as given, and PathArquivo is ignored.
  if (nome.has_parent_path()) return nome.string();
  return (fs::path(PathArquivo.empty() ? CalcularPathArquivo() : PathArquivo) / nome).string();
}

bool NotaFiscal::GravarXML(const std::string& NomeArquivo, const std::string& PathArquivo) {
  try {
    if (XMLOriginal_.empty()) GerarXML();
    NomeArq = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
  } catch (const EDFeException& e) {
    engine_.GerarException(e.what());
    return false;
  }
  return engine_.Gravar(NomeArq, XMLOriginal_);
}

void NotaFiscal::GravarStream(std::ostream& stream) {
  if (XMLOriginal_.empty()) GerarXML();
  // Writes from the start of the stream over any earlier content, without truncating what lies
  // beyond.
  stream.seekp(0);
  stream.write(XMLOriginal_.data(), static_cast<std::streamsize>(XMLOriginal_.size()));
}

void NotaFiscal::Imprimir() {
  if (!engine_.DANFE) return engine_.GerarException("Componente DA" + engine_.GetNomeModeloDFe() + " não associado.");
  engine_.DANFE->ImprimirDANFE(*this);
}

void NotaFiscal::ImprimirPDF() {
  if (!engine_.DANFE) return engine_.GerarException("Componente DA" + engine_.GetNomeModeloDFe() + " não associado.");
  engine_.DANFE->ImprimirDANFEPDF(*this);
}

void NotaFiscal::EnviarEmail(const DadosEmail& email, bool EnviaPDF, bool ManterPDFSalvo) {
  if (!engine_.MAIL) throw EDFeException("Componente MailClient não associado");
  DadosEmail envio = email;
  std::string pdf;
  if (EnviaPDF) {
    ImprimirPDF();
    if (engine_.DANFE) pdf = engine_.DANFE->ArquivoPDF(); // none when a log handler took the failure
    // The PDF goes first, ahead of the caller's attachments.
    if (!pdf.empty()) envio.Anexos.insert(envio.Anexos.begin(), pdf);
  }
  // Deletes the PDF on every exit unless ManterPDFSalvo, including exceptions from GravarStream or
  // the engine's send. It refers to pdf, which is declared earlier and so outlives it, and removal
  // errors are ignored.
  struct Descarte {
    const std::string& pdf;
    bool manter;
    ~Descarte() {
      std::error_code ignorado;
      if (!manter && !pdf.empty()) fs::remove(pdf, ignorado);
    }
  } descarte{pdf, ManterPDFSalvo};
  std::ostringstream xml;
  GravarStream(xml);
  engine_.EnviarEmail(envio, xml.str(), NumID() + "-nfe.xml");
}

} // namespace pravex
