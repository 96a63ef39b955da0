// pravexnfe-cli cadastro: what a state's taxpayer registry holds about one taxpayer.
#include "CliCommand.h"
#include "WebServiceOptions.h"

#include "engine/webservices/RespostaXml.h"
#include "engine/webservices/WebServices.h"

#include <iostream>

namespace pravex::cli {
namespace {

std::string data(const DateTime& d) { return d.isNull() ? std::string() : d.isoDate(); }

std::string cep(int v) {
  std::string s = std::to_string(v);
  return v ? std::string(s.size() < 8 ? 8 - s.size() : 0, '0') + s : std::string();
}

int cadastro(Args args) {
  const std::string cnpj = takeOption(args, "--cnpj");
  const std::string cpf = takeOption(args, "--cpf");
  const std::string ie = takeOption(args, "--ie");
  if (!cnpj.empty() + !cpf.empty() + !ie.empty() != 1) throw std::invalid_argument("informe --cnpj, --cpf ou --ie");
  DFeSSL ssl;
  webservices::WebServiceContext ctx(ssl);
  ConfigurarWebServices(args, ssl, ctx);
  if (!args.empty()) throw std::invalid_argument("opção desconhecida: " + args.front());
  webservices::WebServices ws(ctx);
  auto& cad = ws.ConsultaCadastro;
  cad.UF = ctx.Settings.UF;
  if (!cnpj.empty()) cad.setCNPJ(cnpj);
  if (!cpf.empty()) cad.setCPF(cpf);
  if (!ie.empty()) cad.setIE(ie);
  const bool encontrado = cad.Executar();
  std::cout << ParaTerminal(cad.GerarMsgLog());
  for (const auto& c : cad.RetConsCad.InfCad) {
    std::cout << "\ninfCad\n"
              << "  IE: " << c.IE << "\n  CNPJ: " << c.CNPJ << "\n  CPF: " << c.CPF << "\n  UF: " << c.UF
              << "\n  cSit: " << c.cSit << "\n  indCredNFe: " << c.indCredNFe << "\n  indCredCTe: " << c.indCredCTe
              << "\n  xNome: " << c.xNome << "\n  xFant: " << c.xFant << "\n  xRegApur: " << c.xRegApur
              << "\n  CNAE: " << c.CNAE << "\n  dIniAtiv: " << data(c.dIniAtiv) << "\n  dUltSit: " << data(c.dUltSit)
              << "\n  dBaixa: " << data(c.dBaixa) << "\n  IEUnica: " << c.IEUnica << "\n  IEAtual: " << c.IEAtual
              << "\n  ender: " << c.ender.xLgr << ", " << c.ender.nro << " " << c.ender.xCpl << " - " << c.ender.xBairro
              << " - " << c.ender.xMun << " (" << c.ender.cMun << ") CEP " << cep(c.ender.CEP) << "\n";
  }
  return encontrado ? 0 : 3;
}

const Register registrar("cadastro", "cadastro (--cnpj N | --cpf N | --ie N) " + std::string(kOpcoesWebService),
                         cadastro);

} // namespace
} // namespace pravex::cli
