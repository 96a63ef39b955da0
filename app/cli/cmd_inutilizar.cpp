// pravexnfe-cli inutilizar (web-service options) --modelo 55|65 --serie S --inicio N --fim M [--ano AA]
// --justificativa TEXTO [--cnpj CNPJ]: voids a range of numbers never used, for the issuer of the
// certificate unless --cnpj names it. Saves the ProcInutNFe under "Arquivos NFe/INUTILIZAÇÃO/" (also
// for a range voided before, 563); exit 0 only when the voiding was granted.
#include "CliCommand.h"
#include "EventOptions.h"
#include "NameValue.h"

#include <ctime>

namespace pravex::cli {
namespace {

int Numero(const std::string& opcao, const std::string& valor, int maximo) {
  if (valor.empty() || valor.size() > 9 || valor.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(valor) > maximo)
    throw UsageError(opcao + ": informe um número de 0 a " + std::to_string(maximo));
  return std::stoi(valor);
}

int AnoCorrente() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm.tm_year % 100;
}

int inutilizar(Args args) {
  // --modelo is one of the web-service options: it chooses the model of the voiding too.
  const int serie = Numero("--serie", takeOption(args, "--serie"), 999);
  const int inicio = Numero("--inicio", takeOption(args, "--inicio"), 999999999);
  const int fim = Numero("--fim", takeOption(args, "--fim"), 999999999);
  const std::string ano = takeOption(args, "--ano");
  const std::string justificativa = takeOption(args, "--justificativa");
  std::string cnpj = takeOption(args, "--cnpj");
  NFeEngine engine;
  ConfigurarEngine(args, engine);
  ConfigurarPastasEventos(engine);
  RecusarOpcoesRestantes(args);
  if (!args.empty()) throw UsageError("argumento inesperado: " + args.front());
  if (cnpj.empty()) cnpj = engine.SSL.CertCNPJ();

  auto& cliente = engine.WebServices().Inutilizacao;
  std::string falha;
  try {
    engine.Inutilizar(cnpj, justificativa, ano.empty() ? AnoCorrente() : Numero("--ano", ano, 99), serie, inicio, fim);
  } catch (const EDFeException& e) {
    // Refused before sending: nothing to report but the reason.
    if (cliente.cStat == 0) throw;
    falha = e.what();
  }
  PrintValue("id", cliente.ID);
  PrintValue("cStat", cliente.cStat);
  PrintValue("xMotivo", cliente.xMotivo);
  PrintValue("nProt", cliente.Protocolo);
  PrintValue("arquivo", cliente.NomeArquivo);
  if (falha.empty()) return 0;
  std::cerr << "Inutilização não homologada: " << ParaTerminal(falha) << "\n";
  return kExitFailure;
}

const Register registrar("inutilizar",
                         std::string("inutilizar ") + kOpcoesWebService +
                             " --serie S --inicio N --fim M [--ano AA] --justificativa TEXTO [--cnpj CNPJ]",
                         inutilizar);

} // namespace
} // namespace pravex::cli
