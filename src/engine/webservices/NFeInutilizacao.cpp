/*
 * Asks the authority to void a range of document numbers and keeps the receipt. DefinirURL checks
 * the request fields before anything is signed. DefinirDadosMsg builds and signs the inutNFe and
 * keeps the signed text. TratarResposta parses the answer. For a granted or repeated range,
 * SalvarProcInut joins the signed request with the answer's retInutNFe into a ProcInutNFe and
 * writes it. ID, set while the request is built, names the files.
 */
#include "engine/webservices/NFeInutilizacao.h"

#include "engine/NFeEngine.h"
#include "engine/core/DeclaracaoXml.h"
#include "engine/core/DocumentoFiscal.h"
#include "engine/core/EDFeException.h"
#include "engine/webservices/ContingenciaSVC.h"
#include "engine/webservices/RespostaXml.h"
#include "engine/webservices/RetornoAutorizacao.h"
#include "engine/webservices/UFs.h"
#include "engine/xml/TextoXml.h"

#include <algorithm>
#include <filesystem>

namespace pravex::webservices {
namespace {

// Granted, or asked again for a range already voided (the answer carries the original protocol).
constexpr bool ComporProcInut(int cStat) { return cStat == 102 || cStat == 563; }

} // namespace

NFeInutilizacao::NFeInutilizacao(WebServiceContext& contexto, NotasFiscais* notas)
    : NFeWebService(contexto), notas_(notas) {
  Layout = LayOut::LayNfeInutilizacao;
  Status = StatusNFeEngine::stNFeInutilizacao;
  ArqEnv = "ped-inu";
  ArqResp = "inu";
}

void NFeInutilizacao::Clear() {
  NFeWebService::Clear();
  ID.clear();
  versao.clear();
  TpAmb = taHomologacao;
  verAplic.clear();
  cStat = 0;
  xMotivo.clear();
  cUF = 0;
  dhRecbto = {};
  Protocolo.clear();
  XML_ProcInutNFe.clear();
  NomeArquivo.clear();
  xmlAssinado_.clear();
}

void NFeInutilizacao::DefinirURL() {
  // The refusal under SVC contingency is checked before any field.
  if (const std::string recusa = RecusaForaDaSVC(contexto_.Settings.FormaEmissao, "A Inutilização de numeração");
      !recusa.empty())
    throw EDFeException(recusa);
  // The trimmed text is stored back, so the justification is sent without surrounding spaces.
  Justificativa = Aparar(Justificativa);
  if (Justificativa.empty())
    throw EDFeException("Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica");
  // Counts characters, not bytes: UTF-8 continuation bytes (10xxxxxx) are skipped, so "Numeração"
  // counts as 9 although it takes 11 bytes.
  const auto caracteres = std::count_if(Justificativa.begin(), Justificativa.end(),
                                       [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
  if (caracteres < 15)
    throw EDFeException("A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo "
                        "15 caracteres");
  if (Modelo != 55 && Modelo != 65) throw EDFeException("Modelo Inválido: " + std::to_string(Modelo));
  // A reversed range would be refused by the authority; it is refused here before anything is signed.
  if (NumeroInicial > NumeroFinal)
    throw EDFeException("O \"Número Final\" informado é menor que o \"Número Inicial\"!\r"
                        "     Favor verifique o intervalo correto e informe novamente");
  NFeWebService::DefinirURL();
}

void NFeInutilizacao::DefinirDadosMsg() {
  InutNFe pedido;
  pedido.versao = VersaoServico;
  // The environment comes from AmbienteServico, and the state code comes from the settings.
  pedido.tpAmb = AmbienteServico();
  pedido.cUF = contexto_.Settings.UFCodigo;
  pedido.ano = Ano;
  pedido.CNPJ = SomenteNumeros(CNPJ);
  pedido.mod = Modelo;
  pedido.serie = Serie;
  pedido.nNFIni = NumeroInicial;
  pedido.nNFFin = NumeroFinal;
  pedido.xJust = Justificativa;
  const std::string xml = pedido.GerarXML();
  // The Id is known only after generation; it names the logs and the receipt file.
  ID = pedido.Id;
  try {
    // Kept apart from DadosMsg so that SalvarProcInut can embed the signed request.
    xmlAssinado_ = RemoverDeclaracaoXml(contexto_.SSL.Assinar(xml, "inutNFe", "infInut"));
  } catch (const EDFeException& e) {
    throw EDFeException(std::string("Falha ao assinar Inutilização Nota Fiscal Eletrônica ") + e.what());
  }
  DadosMsg = xmlAssinado_;
}

std::string NFeInutilizacao::GerarPrefixoArquivo() const { return SomenteNumeros(ID); }

bool NFeInutilizacao::TratarResposta() {
  ExtrairRetWS();
  xml::DocPtr doc = xml::parseUntrusted(RetWS, "Erro ao ler o retorno da inutilização: ");
  const RetInutNFe r = LerRetInutNFe(RaizResposta(doc.get(), "retInutNFe"));
  versao = r.versao;
  TpAmb = r.tpAmb;
  verAplic = r.verAplic;
  cStat = r.cStat;
  xMotivo = r.xMotivo;
  cUF = r.cUF;
  dhRecbto = r.dhRecbto;
  Protocolo = r.nProt;
  Msg = xMotivo;
  // A repeated request also gets its receipt composed, but only a grant counts as success.
  if (ComporProcInut(cStat)) SalvarProcInut();
  return cStat == 102;
}

void NFeInutilizacao::SalvarProcInut() {
  // The answer is copied as raw text, not regenerated from the parsed fields.
  const std::vector<std::string> resposta = RecortarElementos(RetWS, "retInutNFe");
  if (resposta.empty()) return;
  XML_ProcInutNFe = std::string(kDeclaracaoUTF8) + "<ProcInutNFe versao=\"" + VersaoServico + "\" xmlns=\"" +
                    std::string(kNameSpaceNFe) + "\">" + xmlAssinado_ + resposta.front() + "</ProcInutNFe>";
  // Without the list, the composed XML stays in XML_ProcInutNFe, but no file name is set.
  if (!notas_) return;
  NFeEngine& engine = notas_->Engine();
  const ArquivosConfNFe& arquivos = engine.Configuracoes().Arquivos();
  const std::string pasta = arquivos.GetPathInu({}, SomenteNumeros(CNPJ));
  // The folder follows the sending CNPJ, and the file takes the digits of the request Id.
  NomeArquivo = (std::filesystem::path(pasta) / (SomenteNumeros(ID) + "-procInutNFe.xml")).string();
  // A range asked again must not replace the receipt of its granting with the repeated answer.
  if (cStat == 563 && std::filesystem::exists(NomeArquivo)) return;
  // A failed write clears the name.
  if (arquivos.Salvar && !engine.Gravar(NomeArquivo, XML_ProcInutNFe)) NomeArquivo.clear();
}

std::string NFeInutilizacao::GerarMsgLog() const {
  auto data = [](const DateTime& d) { return d.isNull() ? std::string() : FormatarDataHora(d); };
  return "Versão Layout: " + versao + "\r\n" +
         "Ambiente: " + (TpAmb == taProducao ? "1" : "2") + "\r\n" +
         "Versão Aplicativo: " + verAplic + "\r\n" +
         "Status Código: " + std::to_string(cStat) + "\r\n" +
         "Status Descrição: " + xMotivo + "\r\n" +
         "UF: " + CUFtoUF(cUF) + "\r\n" +
         "Recebimento: " + data(dhRecbto) + "\r\n" +
         "Protocolo: " + Protocolo + "\r\n";
}

} // namespace pravex::webservices
