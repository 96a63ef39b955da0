// pravexnfe-cli enviar --lote N [--sincrono] --out DIR (web-service options) FILE...: signs, validates
// and sends the notes as one batch; prints the authority's answer about each one and writes every
// authorized nfeProc into DIR as key + "-nfe.xml". The files given are only read.
#include "CallOutcome.h"
#include "CliCommand.h"
#include "EngineOptions.h"
#include "NameValue.h"

#include "engine/webservices/CodigosStatus.h"

#include <filesystem>
#include <fstream>

namespace pravex::cli {
namespace {

struct Answer {
  int cStat = 0;
  std::string xMotivo, nProt;
};

// What the authority said about the note of key `chave`: its protocol when one came (the one just
// received, not one the loaded file carried), else the status of the batch itself; nothing when no
// answer came.
Answer AnswerAbout(const webservices::WebServices& ws, const std::string& chave) {
  for (const webservices::ProtNFe& p : ws.Retorno.NFeRetorno.ProtDFe)
    if (p.chNFe == chave) return {p.cStat, p.xMotivo, p.nProt};
  const webservices::RetConsSitNFe& sincrono = ws.Enviar.NFeRetornoSincrono;
  if (sincrono.protNFe.chNFe == chave)
    return {sincrono.protNFe.cStat, sincrono.protNFe.xMotivo, sincrono.protNFe.nProt};
  if (ws.Retorno.NFeRetorno.cStat != 0) return {ws.Retorno.NFeRetorno.cStat, ws.Retorno.NFeRetorno.xMotivo, {}};
  if (sincrono.cStat != 0) return {sincrono.cStat, sincrono.xMotivo, {}};
  return {ws.Enviar.NFeRetorno.cStat, ws.Enviar.NFeRetorno.xMotivo, {}};
}

int send(Args args) {
  const std::string lote = takeOption(args, "--lote");
  const bool sincrono = takeFlag(args, "--sincrono");
  const std::string saida = takeOption(args, "--out");
  NFeEngine engine;
  ConfigurarEngine(args, engine);
  engine.Configuracoes().Arquivos().Salvar = false;
  if (lote.empty()) throw UsageError("--lote: informe o número do lote");
  if (saida.empty()) throw UsageError("--out: informe a pasta das notas autorizadas");
  checkArguments(args, 1, args.size());
  for (const std::string& arquivo : args)
    if (!engine.NotasFiscais().LoadFromFile(arquivo)) throw std::invalid_argument("nenhuma NF-e em " + arquivo);

  // Before sending: a folder that cannot be made must not cost an authorized note its file.
  std::filesystem::create_directories(saida);
  CallOutcome outcome = Call([&] { return engine.Enviar(lote, /*Imprimir=*/false, sincrono); });
  const webservices::WebServices& ws = engine.WebServices();
  PrintValue("lote", lote);
  PrintValue("recibo", ws.Enviar.Recibo);
  for (int i = 0; i < engine.NotasFiscais().Count(); ++i) {
    NotaFiscal& nota = engine.NotasFiscais()[i];
    const Answer answer = AnswerAbout(ws, nota.NumID());
    PrintValue("chave", nota.NumID());
    PrintValue("cStat", answer.cStat ? std::to_string(answer.cStat) : std::string());
    PrintValue("xMotivo", answer.xMotivo);
    PrintValue("nProt", answer.nProt);
    // A protocol the loaded file carried does not make this sending a success.
    if (!webservices::CstatConfirmada(answer.cStat) || !nota.Confirmada()) {
      outcome.ok = false;
      continue;
    }
    const auto destino = std::filesystem::path(saida) / nota.CalcularNomeArquivo();
    std::ofstream out(destino, std::ios::binary | std::ios::trunc);
    out << nota.XMLOriginal();
    if (!out) throw std::runtime_error("não foi possível gravar " + destino.string());
    PrintValue("xml", destino.string());
  }
  return Finish(outcome);
}

const Register registrar("enviar",
                         std::string("enviar --lote N [--sincrono] --out PASTA ") + kOpcoesWebService +
                             " ARQUIVO...   (assina, valida e envia as notas num lote)",
                         send, {"send"});

} // namespace
} // namespace pravex::cli
