// pravexnfe-cli send --lote N [--sincrono] --out DIR (web-service options) FILE...: signs, validates
// and sends the notes as one batch; prints key, status, reason and protocol of each one and writes
// every authorized nfeProc into DIR as key + "-nfe.xml". The files given are only read.
#include "CliCommand.h"
#include "EngineOptions.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace pravex::cli {
namespace {

int send(Args args) {
  const std::string lote = takeOption(args, "--lote");
  const bool sincrono = takeFlag(args, "--sincrono");
  const std::string saida = takeOption(args, "--out");
  NFeEngine engine;
  ConfigurarEngine(args, engine);
  engine.Configuracoes().Arquivos().Salvar = false;
  if (lote.empty()) throw std::invalid_argument("--lote: informe o número do lote");
  if (saida.empty()) throw std::invalid_argument("--out: informe a pasta das notas autorizadas");
  if (args.empty()) throw std::invalid_argument("informe os arquivos das notas");
  for (const std::string& arquivo : args) {
    if (arquivo.rfind("--", 0) == 0) throw std::invalid_argument("opção desconhecida: " + arquivo);
    if (!engine.NotasFiscais().LoadFromFile(arquivo)) throw std::invalid_argument("nenhuma NF-e em " + arquivo);
  }

  std::string falha;
  try {
    engine.Enviar(lote, /*Imprimir=*/false, sincrono);
  } catch (const std::exception& e) {
    falha = e.what();
  }
  std::filesystem::create_directories(saida);
  bool todasAutorizadas = falha.empty();
  for (int i = 0; i < engine.NotasFiscais().Count(); ++i) {
    NotaFiscal& nota = engine.NotasFiscais()[i];
    const ProcNFe& p = nota.NFe.procNFe;
    std::cout << "chave: " << nota.NumID() << "\ncStat: " << p.cStat << "\nxMotivo: " << p.xMotivo
              << "\nnProt: " << p.nProt << "\n\n";
    if (!nota.Confirmada()) {
      todasAutorizadas = false;
      continue;
    }
    const auto destino = std::filesystem::path(saida) / nota.CalcularNomeArquivo();
    std::ofstream out(destino, std::ios::binary | std::ios::trunc);
    out << nota.XMLOriginal();
    if (!out) throw std::runtime_error("não foi possível gravar " + destino.string());
  }
  if (!falha.empty()) std::cerr << ParaTerminal(falha) << "\n";
  return todasAutorizadas ? 0 : 3;
}

const Register registrar("send",
                         std::string("send --lote N [--sincrono] --out DIR ") + kOpcoesWebService + " ARQUIVO...",
                         send);

} // namespace
} // namespace pravex::cli
