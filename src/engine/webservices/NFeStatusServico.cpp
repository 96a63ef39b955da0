/*
 * Builds the consStatServ request for the configured environment and state and reads the
 * retConsStatServ answer into the public fields. TratarResposta parses the answer and corrects
 * dhRecbto through CorrigirDhRecbto when the SVRS host answered. It can also pass the average time
 * to the context's wait before receipt queries. Success is status 107 only.
 */
#include "engine/webservices/NFeStatusServico.h"

#include "engine/core/HorarioVerao.h"
#include "engine/webservices/RespostaXml.h"
#include "engine/webservices/UFs.h"

#include <cstdlib>

namespace pravex::webservices {

NFeStatusServico::NFeStatusServico(WebServiceContext& contexto) : NFeWebService(contexto) {
  Layout = LayOut::LayNfeStatusServico;
  Status = StatusNFeEngine::stNFeStatusServico;
  ArqEnv = "ped-sta";
  ArqResp = "sta";
}

void NFeStatusServico::Clear() {
  NFeWebService::Clear();
  versao.clear();
  tpAmb = taHomologacao;
  verAplic.clear();
  cStat = 0;
  xMotivo.clear();
  cUF = 0;
  dhRecbto = {};
  TMed = 0;
  dhRetorno = {};
  xObs.clear();
}

std::string NFeStatusServico::TextoErro() const {
  return "WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.";
}

void NFeStatusServico::DefinirDadosMsg() {
  const auto& s = contexto_.Settings;
  // The state code is the configured one, not any document's.
  DadosMsg = "<consStatServ xmlns=\"" + std::string(kNameSpaceNFe) + "\" versao=\"" + VersaoServico + "\"><tpAmb>" +
             (s.Ambiente == taProducao ? "1" : "2") + "</tpAmb><cUF>" + std::to_string(s.UFCodigo) +
             "</cUF><xServ>STATUS</xServ></consStatServ>";
}

DateTime NFeStatusServico::CorrigirDhRecbto(const DateTime& recebido) const {
  const std::string hostSVRS = contexto_.Servicos().Ini().Value("Hosts", "SVRS");
  // The correction applies only when the table names an SVRS host and the current URL contains it;
  // with no host entry or a null date the time is returned as received.
  if (recebido.isNull() || hostSVRS.empty() || URL.find(hostSVRS) == std::string::npos) return recebido;
  // Both read on the answer's clock: a workstation in another zone is not an hour's error.
  const DateTime agora = recebido.hasOffset() ? contexto_.Agora().atOffset(recebido.utcOffsetMinutes) : contexto_.Agora();
  // Wall seconds on the same offset: received 12:01 while the local clock reads 11:00 gives 3660,
  // above the 3000-second tolerance, so outside summer time it becomes 11:01.
  const long long diferenca = std::llabs(recebido.wallSeconds() - agora.wallSeconds());
  if (diferenca <= 50 * 60 || EmHorarioDeVerao(cUF, recebido)) return recebido;
  // Milliseconds and the UTC offset are kept; only the wall time moves back an hour.
  DateTime corrigido = DateTime::fromWallSeconds(recebido.wallSeconds() - 3600, recebido.millisecond);
  corrigido.utcOffsetMinutes = recebido.utcOffsetMinutes;
  return corrigido;
}

bool NFeStatusServico::TratarResposta() {
  ExtrairRetWS();
  xml::DocPtr doc = xml::parseUntrusted(RetWS, "Erro ao ler a resposta do status do serviço: ");
  const xmlNode* ret = RaizResposta(doc.get(), "retConsStatServ");
  versao = xml::attribute(ret, "versao");
  tpAmb = Ambiente(ret);
  verAplic = Texto(ret, "verAplic");
  cStat = Inteiro(ret, "cStat");
  xMotivo = Texto(ret, "xMotivo");
  cUF = Inteiro(ret, "cUF");
  dhRecbto = CorrigirDhRecbto(DataHora(ret, "dhRecbto"));
  TMed = Inteiro(ret, "tMed");
  dhRetorno = DataHora(ret, "dhRetorno");
  xObs = Texto(ret, "xObs");
  Msg = xMotivo + "\r\n" + xObs;
  // TMed is multiplied by 1000 before it is passed to the wait adjustment, which runs only when
  // the setting asks for it.
  if (contexto_.Settings.AjustaAguardaConsultaRet) contexto_.AjustarAguardarConsultaRet(TMed * 1000);
  // Only 107 counts as in operation; any other code returns false with xMotivo and xObs in Msg.
  return cStat == 107;
}

std::string NFeStatusServico::GerarMsgLog() const {
  auto data = [](const DateTime& d) { return d.isNull() ? std::string() : FormatarDataHora(d); };
  return "Versão Layout: " + versao + " \r\n" +
         "Ambiente: " + (tpAmb == taProducao ? "1" : "2") + "\r\n" +
         "Versão Aplicativo: " + verAplic + " \r\n" +
         "Status Código: " + std::to_string(cStat) + "\r\n" +
         "Status Descrição: " + xMotivo + "\r\n" +
         "UF: " + CUFtoUF(cUF) + "\r\n" +
         "Recebimento: " + data(dhRecbto) + "\r\n" +
         "Tempo Médio: " + std::to_string(TMed) + "\r\n" +
         "Retorno: " + data(dhRetorno) + "\r\n" +
         "Observação: " + xObs + "\r\n";
}

} // namespace pravex::webservices
