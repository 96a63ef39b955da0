/*
 * Asks a state's registry about one taxpayer, identified by IE, CNPJ or CPF, and copies the
 * answer's header into public fields. DefinirURL fills an empty UF from the settings.
 * DefinirDadosMsg builds the request, possibly wrapped under another body element.
 * FinalizarServico restores the default body element so the next run starts unwrapped. The full
 * answer stays in RetConsCad.
 */
#include "engine/webservices/NFeConsultaCadastro.h"

#include "engine/webservices/RespostaXml.h"
#include "engine/webservices/UFs.h"

namespace pravex::webservices {

NFeConsultaCadastro::NFeConsultaCadastro(WebServiceContext& contexto) : NFeWebService(contexto) {
  Layout = LayOut::LayNfeCadastro;
  Status = StatusNFeEngine::stNFeCadastro;
  ArqEnv = "ped-cad";
  ArqResp = "cad";
}

void NFeConsultaCadastro::Clear() {
  NFeWebService::Clear();
  versao.clear();
  verAplic.clear();
  cStat = 0;
  xMotivo.clear();
  dhCons = {};
  cUF = 0;
  RetConsCad = {};
}

void NFeConsultaCadastro::setCNPJ(const std::string& v) {
  CNPJ_ = v;
  // An empty value leaves the other identifiers as they are.
  if (!v.empty()) { CPF_.clear(); IE_.clear(); }
}
void NFeConsultaCadastro::setCPF(const std::string& v) {
  CPF_ = v;
  if (!v.empty()) { CNPJ_.clear(); IE_.clear(); }
}
void NFeConsultaCadastro::setIE(const std::string& v) {
  IE_ = v;
  if (!v.empty()) { CNPJ_.clear(); CPF_.clear(); }
}

std::string NFeConsultaCadastro::UFServico() const { return UF; }

int NFeConsultaCadastro::cUFCabecalho() const { return UFtoCUF(UF); }

void NFeConsultaCadastro::DefinirURL() {
  // Filled before the base call so that UFServico and cUFCabecalho, which read UF, see the
  // configured state. The value stays for later runs.
  if (UF.empty()) UF = contexto_.Settings.UF;
  NFeWebService::DefinirURL();
}

void NFeConsultaCadastro::DefinirDadosMsg() {
  std::string id;
  // IE wins over CNPJ, and CNPJ over CPF. With none set, an empty CPF element is sent.
  if (!IE_.empty()) id = "<IE>" + IE_ + "</IE>";
  else if (!CNPJ_.empty()) id = "<CNPJ>" + CNPJ_ + "</CNPJ>";
  else id = "<CPF>" + CPF_ + "</CPF>";
  DadosMsg = "<ConsCad xmlns=\"" + std::string(kNameSpaceNFe) + "\" versao=\"" + VersaoServico +
             "\"><infCons><xServ>CONS-CAD</xServ><UF>" + UF + "</UF>" + id + "</infCons></ConsCad>";
  // Layout 4.00 wraps the message for every state but MT, under another body element.
  if (contexto_.Settings.VersaoDF > 3.10 + 1e-9 && UFtoCUF(UF) != 51) {
    DadosMsg = "<nfeDadosMsg>" + DadosMsg + "</nfeDadosMsg>";
    BodyElement = "consultaCadastro";
  }
}

void NFeConsultaCadastro::FinalizarServico() {
  // Undoes the body-element switch made in DefinirDadosMsg before the base finalization.
  BodyElement = "nfeDadosMsg";
  NFeWebService::FinalizarServico();
}

bool NFeConsultaCadastro::TratarResposta() {
  ExtrairRetWS();
  RetConsCad.LerXml(RetWS);
  versao = RetConsCad.versao;
  verAplic = RetConsCad.verAplic;
  cStat = RetConsCad.cStat;
  xMotivo = RetConsCad.xMotivo;
  dhCons = RetConsCad.dhCons;
  cUF = RetConsCad.cUF;
  Msg = xMotivo;
  // Only two status codes count as success; any other status still fills the fields.
  return cStat == 111 || cStat == 112;
}

std::string NFeConsultaCadastro::GerarMsgLog() const {
  return "Versão Layout: " + versao + " \r\n" +
         "Versão Aplicativo: " + verAplic + " \r\n" +
         "Status Código: " + std::to_string(cStat) + " \r\n" +
         "Status Descrição: " + xMotivo + " \r\n" +
         "UF: " + CUFtoUF(cUF) + " \r\n" +
         "Consulta: " + FormatarDataHora(dhCons) + " \r\n";
}

} // namespace pravex::webservices
