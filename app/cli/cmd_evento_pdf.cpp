// pravexnfe-cli evento-pdf ARQUIVO [-o SAIDA.pdf]: the printout of a stored procEventoNFe (cancellation
// or correction letter) or ProcInutNFe (voiding) as PDF, beside the file unless -o names another.
#include "AplicacaoGrafica.h"
#include "CliCommand.h"

#include "engine/xml/ArquivoXml.h"
#include "reports/DAInutReport.h"
#include "reports/DANFeEventReport.h"

#include <filesystem>
#include <iostream>

namespace pravex::cli {
namespace {

int eventoPdf(Args args) {
  std::string saida = takeOption(args, "-o");
  if (args.size() != 1 || args.front().rfind("-", 0) == 0)
    throw UsageError("uso: pravexnfe-cli evento-pdf ARQUIVO [-o SAIDA.pdf]");
  const std::string arquivo = args.front();
  if (saida.empty()) saida = std::filesystem::path(arquivo).replace_extension(".pdf").string();
  const std::string xml = LerArquivoXml(arquivo);
  const auto aplicacao = AplicacaoGrafica();
  if (xml.find("procEventoNFe") != std::string::npos) {
    EventoNFe eventos;
    eventos.LerXMLFromString(xml, arquivo);
    reports::DANFeEventReport().GerarPDF(eventos, {}, saida);
  } else if (xml.find("retInutNFe") != std::string::npos) {
    InutNFe inutilizacao;
    inutilizacao.LerXMLFromString(xml, arquivo);
    reports::DAInutReport().GerarPDF(inutilizacao, nullptr, saida);
  } else {
    throw UsageError("nem procEventoNFe nem ProcInutNFe em " + arquivo);
  }
  std::cout << "arquivo=" << saida << "\n";
  return 0;
}

const Register registrar("evento-pdf", "evento-pdf ARQUIVO [-o SAIDA.pdf]", eventoPdf);

} // namespace
} // namespace pravex::cli
