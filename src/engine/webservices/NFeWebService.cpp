/*
 * Resolves where and how each NF-e service is called for the layout in Layout. DefinirURL queries
 * the service table and keeps its URL, namespace and action. It takes the version from the
 * installed schema when one is found. DefinirServicoEAction prefers the table's namespace and
 * action and falls back to the built-in defaults and the Bahia 3.10 exceptions, so it depends on
 * DefinirURL having stored the table values first. DefinirCabMsg and ElementosResultado give the
 * header text and the result element names.
 */
#include "engine/webservices/NFeWebService.h"

#include "engine/webservices/VersaoSchema.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace pravex::webservices {
namespace {

// Defaults when the table names no namespace or action. NS = NF-e namespace + "/wsdl/".
struct ServicoPadrao {
  LayOut layout;
  std::string_view nameSpace4;    // layout 4.00
  std::string_view acao4;         // appended to the namespace
  std::string_view nameSpaceAntigo;  // before 4.00
  std::string_view schema;        // base name of the message schema (empty: none)
  // Result element names handed out by ElementosResultado for this layout.
  std::vector<std::string_view> resultados;
};

// Searched by layout and the first match wins; authorization and events have an empty schema name,
// so their version always comes from the table.
const ServicoPadrao kServicos[] = {
    {LayOut::LayNfeStatusServico, "NFeStatusServico4", "/nfeStatusServicoNF", "NfeStatusServico2", "consStatServ",
     {"nfeStatusServicoNF2Result", "NfeStatusServicoNFResult", "nfeResultMsg"}},
    {LayOut::LayNfeAutorizacao, "NFeAutorizacao4", "/nfeAutorizacaoLote", "NfeAutorizacao", "",
     {"nfeAutorizacaoLoteResult", "nfeAutorizacaoResult", "nfeAutorizacaoLoteZipResult", "nfeResultMsg",
      "nfeResultMsgZip", "nfeRecepcaoLote2Result"}},
    {LayOut::LayNfeRetAutorizacao, "NFeRetAutorizacao4", "/nfeRetAutorizacaoLote", "NfeRetAutorizacao",
     "consReciNFe", {"nfeRetAutorizacaoResult", "nfeRetAutorizacaoLoteResult", "nfeResultMsg", "nfeRetRecepcao2Result"}},
    {LayOut::LayNfeConsulta, "NFeConsultaProtocolo4", "/nfeConsultaNF", "NfeConsulta2", "consSitNFe",
     {"NfeConsultaNF2Result", "NfeConsultaNFResult", "nfeResultMsg"}},
    {LayOut::LayNfeInutilizacao, "NFeInutilizacao4", "/nfeInutilizacaoNF", "NfeInutilizacao2", "inutNFe",
     {"nfeInutilizacaoNF2Result", "nfeInutilizacaoNFResult", "nfeResultMsg"}},
    {LayOut::LayNfeCadastro, "CadConsultaCadastro4", "/consultaCadastro", "CadConsultaCadastro2", "consCad",
     {"consultaCadastroResult", "consultaCadastro2Result", "nfeResultMsg", "consultaCadastro4Result"}},
    {LayOut::LayNFeEvento, "NFeRecepcaoEvento4", "/nfeRecepcaoEvento", "RecepcaoEvento", "",
     {"nfeRecepcaoEventoResult", "nfeRecepcaoEventoNFResult", "nfeResultMsg"}},
};

// Bahia kept its own names for layout 3.10 under normal emission.
struct ServicoBA310 {
  LayOut layout;
  std::string_view nameSpace, acao;
};
// Used only under the conditions checked in DefinirServicoEAction; layouts not listed keep the
// older defaults.
const ServicoBA310 kServicosBA310[] = {{LayOut::LayNfeStatusServico, "NfeStatusServico", "/NfeStatusServicoNF"},
                                       {LayOut::LayNfeConsulta, "NfeConsulta", "/nfeConsultaNF"},
                                       {LayOut::LayNfeInutilizacao, "NfeInutilizacao", "/NfeInutilizacao"}};

// Null for a layout without defaults: the cycle then fails with "Servico não definido para: ".
const ServicoPadrao* padrao(LayOut l) {
  // CC-e and the national event layout share the event defaults: LayNFeCCe finds the LayNFeEvento
  // entry.
  const LayOut procurado = (l == LayOut::LayNFeCCe || l == LayOut::LayNFeEventoAN) ? LayOut::LayNFeEvento : l;
  const auto it = std::find_if(std::begin(kServicos), std::end(kServicos),
                               [&](const ServicoPadrao& s) { return s.layout == procurado; });
  return it == std::end(kServicos) ? nullptr : &*it;
}

// ns("NFeAutorizacao4") gives the NF-e namespace followed by /wsdl/NFeAutorizacao4.
std::string ns(std::string_view nome) { return std::string(kNameSpaceNFe) + "/wsdl/" + std::string(nome); }

} // namespace

std::string NFeWebService::NomeModelo() const {
  // Any model other than 55 or 65 gives an empty name to the table look-up.
  switch (ModeloServico()) {
  case 55: return "NFe";
  case 65: return "NFCe";
  default: return {};
  }
}

std::string NFeWebService::UFServico() const {
  // Contingency emission replaces the state with the contingency authority's name.
  switch (contexto_.Settings.FormaEmissao) {
  case teSVCAN: return "SVC-AN";
  case teSVCRS: return "SVC-RS";
  default: return contexto_.Settings.UF;
  }
}

void NFeWebService::DefinirURL() {
  const auto& s = contexto_.Settings;
  const ServiceTable::Servico servico = contexto_.Servicos().LerServicoDeParams(
      NomeModelo(), UFServico(), AmbienteServico(), std::string(LayOutToServico(Layout)), VersaoPedida());
  URL = servico.URL;
  nameSpaceTabela_ = servico.NameSpace;
  soapActionTabela_ = servico.SoapAction;
  double versao = servico.Versao;
  // A schema version above 0 replaces the table's version; 0 or less keeps the table's.
  if (const ServicoPadrao* p = padrao(Layout); p && !p->schema.empty())
    if (const double v = VersaoSchema(s.PathSchemas, std::string(p->schema), VersaoPedida()); v > 0) versao = v;
  VersaoServico = FormatarVersao(versao);
}

void NFeWebService::DefinirServicoEAction() {
  const auto& s = contexto_.Settings;
  std::string nameSpace, acao;
  const ServicoPadrao* p = padrao(Layout);
  // From 4.00 the action is the namespace plus the suffix, such as
  // .../wsdl/NFeStatusServico4/nfeStatusServicoNF.
  if (p && s.VersaoDF >= 4.0) {
    nameSpace = ns(p->nameSpace4);
    acao = nameSpace + std::string(p->acao4);
  } else if (p) {
    nameSpace = ns(p->nameSpaceAntigo);
    // Older layouts reuse the 4.00 action suffix on the older namespace.
    acao = nameSpace + std::string(p->acao4);
    const auto ba = std::find_if(std::begin(kServicosBA310), std::end(kServicosBA310),
                                 [&](const ServicoBA310& b) { return b.layout == Layout; });
    // Bahia (29), NF-e, version 3.10 compared as the rounded integer 310 so a stored 3.0999… still
    // matches, and normal emission.
    if (s.UFCodigo == 29 && s.ModeloDFCodigo == 55 && std::lround(s.VersaoDF * 100) == 310 &&
        s.FormaEmissao == teNormal && ba != std::end(kServicosBA310)) {
      nameSpace = ns(ba->nameSpace);
      acao = nameSpace + std::string(ba->acao);
    }
  }
  // Table values win whenever non-empty; a layout without defaults and no table values leaves both
  // empty.
  Servico = nameSpaceTabela_.empty() ? nameSpace : nameSpaceTabela_;
  SoapAction = soapActionTabela_.empty() ? acao : soapActionTabela_;
}

void NFeWebService::DefinirCabMsg() {
  CabMsg = "<cUF>" + std::to_string(cUFCabecalho()) + "</cUF><versaoDados>" + VersaoServico + "</versaoDados>";
}

std::vector<std::string_view> NFeWebService::ElementosResultado() const {
  // A layout without defaults yields an empty list.
  const ServicoPadrao* p = padrao(Layout);
  return p ? p->resultados : std::vector<std::string_view>{};
}

} // namespace pravex::webservices
