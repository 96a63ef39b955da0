// pravexnfe-cli cadastro: what a state's taxpayer registry holds about one taxpayer.
#include "CallOutcome.h"
#include "CliCommand.h"
#include "NameValue.h"
#include "WebServiceOptions.h"

#include "engine/webservices/UFs.h"
#include "engine/webservices/WebServices.h"

namespace pravex::cli {
namespace {

// Date only, no time; an absent date prints as an empty value.
std::string data(const DateTime& d) { return d.isNull() ? std::string() : d.isoDate(); }

std::string cep(int v) {
  std::string s = std::to_string(v);
  // Left-pads to eight digits: 1310100 gives "01310100"; 0 gives an empty value; nine or more
  // digits are printed as they are.
  return v ? std::string(s.size() < 8 ? 8 - s.size() : 0, '0') + s : std::string();
}

// One group per registered taxpayer, opening with its IE.
void PrintInfCad(const webservices::InfCad& c) {
  PrintValue("IE", c.IE);
  PrintValue("CNPJ", c.CNPJ);
  PrintValue("CPF", c.CPF);
  PrintValue("UF", c.UF);
  PrintValue("cSit", c.cSit);
  PrintValue("indCredNFe", c.indCredNFe);
  PrintValue("indCredCTe", c.indCredCTe);
  PrintValue("xNome", c.xNome);
  PrintValue("xFant", c.xFant);
  PrintValue("xRegApur", c.xRegApur);
  PrintValue("CNAE", c.CNAE);
  PrintValue("dIniAtiv", data(c.dIniAtiv));
  PrintValue("dUltSit", data(c.dUltSit));
  PrintValue("dBaixa", data(c.dBaixa));
  PrintValue("IEUnica", c.IEUnica);
  PrintValue("IEAtual", c.IEAtual);
  PrintValue("xLgr", c.ender.xLgr);
  PrintValue("nro", c.ender.nro);
  PrintValue("xCpl", c.ender.xCpl);
  PrintValue("xBairro", c.ender.xBairro);
  // A municipality code of 0 prints as empty rather than "0".
  PrintValue("cMun", c.ender.cMun ? std::to_string(c.ender.cMun) : std::string());
  PrintValue("xMun", c.ender.xMun);
  PrintValue("CEP", cep(c.ender.CEP));
}

int cadastro(Args args) {
  const std::string cnpj = takeOption(args, "--cnpj");
  const std::string cpf = takeOption(args, "--cpf");
  const std::string ie = takeOption(args, "--ie");
  // The bools add as 0 or 1, so the sum is 1 only when exactly one identity option was given.
  if (!cnpj.empty() + !cpf.empty() + !ie.empty() != 1) throw UsageError("informe --cnpj, --cpf ou --ie");
  DFeSSL ssl;
  webservices::WebServiceContext ctx(ssl);
  // The identity options are already removed, so checkArguments below sees only what no option
  // took.
  ConfigurarWebServices(args, ssl, ctx);
  checkArguments(args, 0);
  webservices::WebServices ws(ctx);
  auto& cad = ws.ConsultaCadastro;
  // The query goes to the state named by --uf.
  cad.UF = ctx.Settings.UF;
  if (!cnpj.empty()) cad.setCNPJ(cnpj);
  if (!cpf.empty()) cad.setCPF(cpf);
  if (!ie.empty()) cad.setIE(ie);
  // Call keeps a raised failure aside, so an answer that did arrive is still printed before it.
  const CallOutcome outcome = Call([&] { return cad.Executar(); });
  // A cStat still at 0 means there is no answer to print, and only Finish's message reports the
  // call.
  if (cad.cStat != 0) {
    PrintValue("cStat", cad.cStat);
    PrintValue("xMotivo", cad.xMotivo);
    PrintValue("UF", webservices::CUFtoUF(cad.cUF));
    PrintValue("dhCons", cad.dhCons);
    // An answer can carry several taxpayers; each prints as its own group.
    for (const auto& c : cad.RetConsCad.InfCad) PrintInfCad(c);
  }
  // Exits 1 whenever the call raised or Executar returned false, even after answer lines were
  // printed.
  return Finish(outcome);
}

const Register registrar("cadastro",
                         "cadastro (--cnpj N | --cpf N | --ie N) " + std::string(kOpcoesWebService) +
                             "   (o cadastro de um contribuinte)",
                         cadastro);

} // namespace
} // namespace pravex::cli
