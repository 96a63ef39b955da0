#pragma once
// What the event and voiding commands share: the folders the program keeps their files in, the
// event batch sent, and the name=value lines of an answer.
#include "EngineOptions.h"
#include "NameValue.h"

#include "engine/core/DocumentoFiscal.h"
#include "engine/core/EDFeException.h"
#include "engine/key/ChaveAcesso.h"
#include "engine/webservices/NFeEnvEvento.h"

#include <iostream>

namespace pravex::cli {

inline constexpr int kMinimoJustificativa = 15;

// Characters, not bytes: the limits count what the operator typed.
inline std::size_t Caracteres(const std::string& texto) {
  std::size_t n = 0;
  for (char c : texto) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The program's folders under the base folder ("Arquivos NFe/EVENTOS/", ".../INUTILIZAÇÃO/"), with
// monthly sub-folders; events are always saved.
inline void ConfigurarPastasEventos(NFeEngine& engine) {
  auto& arquivos = engine.Configuracoes().Arquivos();
  const bool nfce = engine.Configuracoes().Geral().ModeloDFCodigo() == 65;
  const std::string raiz = homeDir() + (nfce ? "/Arquivos NFCe/" : "/Arquivos NFe/");
  arquivos.Salvar = true;
  arquivos.SalvarEvento = true;
  arquivos.setSepararPorMes(true);
  arquivos.PathInu = raiz + "INUTILIZAÇÃO/";
  arquivos.PathEvento = raiz + "EVENTOS/";
}

// The key of --chave, checked; or, with ARQUIVO, the note loaded from it (its key, issuer and protocol
// complete the event). Gives the key.
inline std::string ChaveOuNota(Args& args, NFeEngine& engine) {
  const std::string chave = takeOption(args, "--chave");
  if (chave.empty() == (args.size() != 1)) throw UsageError("informe ARQUIVO ou --chave CHAVE");
  if (!chave.empty()) {
    const std::string digitos = SomenteNumeros(chave);
    if (!ValidarChave(digitos)) throw EDFeException("Chave \"" + chave + "\" inválida.");
    return digitos;
  }
  if (args.front().rfind("--", 0) == 0) throw UsageError("opção desconhecida: " + args.front());
  if (!engine.NotasFiscais().LoadFromFile(args.front())) throw std::runtime_error("nenhuma NF-e em " + args.front());
  return engine.NotasFiscais()[0].NumID();
}

inline void RecusarOpcoesRestantes(const Args& args) {
  for (const std::string& a : args)
    if (a.rfind("--", 0) == 0 || a == "-o") throw UsageError("opção desconhecida: " + a);
}

inline long long Lote(Args& args) {
  const std::string lote = takeOption(args, "--lote", "1");
  if (lote.empty() || lote.size() > 15 || lote.find_first_not_of("0123456789") != std::string::npos)
    throw UsageError("--lote: informe um número de até 15 dígitos");
  return std::stoll(lote);
}

// Sends the one event of the batch and prints its answer; 0 when registered.
inline int EnviarEventoUnico(NFeEngine& engine, long long lote) {
  engine.EnviarEvento(lote);
  const ItemEvento& evento = engine.EventoNFe().Evento.front();
  const RetInfEvento& r = evento.RetInfEvento;
  PrintValue("chave", SomenteNumeros(evento.InfEvento.chNFe));
  PrintValue("cStat", r.cStat);
  PrintValue("xMotivo", r.xMotivo);
  PrintValue("nProt", r.nProt);
  PrintValue("arquivo", r.NomeArquivo);
  if (webservices::EventoRegistrado(r.cStat)) return 0;
  std::cerr << "Evento não registrado: " << r.cStat << " - " << r.xMotivo << "\n";
  return kExitFailure;
}


// An event command: the engine configured from the options (the command takes its own options
// first), the key of --chave or of the note in ARQUIVO, the author of --cnpj and the lot of --lote.
struct ComandoEvento {
  NFeEngine engine;
  std::string chave, autor;
  long long lote = 1;

  explicit ComandoEvento(Args& args) {
    autor = takeOption(args, "--cnpj");
    lote = Lote(args);
    ConfigurarEngine(args, engine);
    ConfigurarPastasEventos(engine);
    chave = ChaveOuNota(args, engine);
    RecusarOpcoesRestantes(args);
  }
  bool NotaCarregada() { return engine.NotasFiscais().Count() > 0; }

  // The one event of the batch; without a note the author is --cnpj or else the issuer inside the key.
  ItemEvento& NovoEvento(TpEvento tipo) {
    ItemEvento& evento = engine.EventoNFe().Evento.emplace_back();
    evento.InfEvento.tpEvento = tipo;
    evento.InfEvento.chNFe = chave;
    evento.InfEvento.CNPJ = !NotaCarregada() && autor.empty() ? chave.substr(6, 14) : autor;
    evento.InfEvento.dhEvento = DateTime::nowLocal();
    evento.InfEvento.versaoEvento = "1.00";
    return evento;
  }
  int Enviar() { return EnviarEventoUnico(engine, lote); }
};

} // namespace pravex::cli
