/*
 * Runs the engine's two composite operations, voiding a number range and sending a batch, over the
 * per-service clients. Each failure goes through Falhar, which logs it and then raises it unless a
 * log handler marked it handled.
 */
#include "engine/webservices/WebServices.h"

#include "engine/core/DocumentoFiscal.h"
#include "engine/core/EDFeException.h"
#include "engine/webservices/CodigosStatus.h"

namespace pravex::webservices {

// The log line gets an "ERRO: " prefix and the exception gets the bare message. Returning false
// lets callers write `Executar() || Falhar(...)`.
bool WebServices::Falhar(const std::string& mensagem) {
  if (!contexto_.GerarLog("ERRO: " + mensagem)) throw EDFeException(mensagem);
  return false;
}

bool WebServices::Inutiliza(const std::string& CNPJ, const std::string& AJustificativa, int Ano, int Modelo,
                            int Serie, int NumeroInicial, int NumeroFinal) {
  // A request refused here must not show the previous voiding's answer as its own.
  Inutilizacao.Clear();
  const std::string digitos = SomenteNumeros(CNPJ);
  if (!ValidarCNPJouCPF(digitos)) return Falhar("CNPJ: " + digitos + ", inválido.");
  Inutilizacao.CNPJ = digitos;
  Inutilizacao.Modelo = Modelo;
  Inutilizacao.Serie = Serie;
  Inutilizacao.Ano = Ano;
  Inutilizacao.NumeroInicial = NumeroInicial;
  Inutilizacao.NumeroFinal = NumeroFinal;
  Inutilizacao.Justificativa = AJustificativa;
  return Inutilizacao.Executar() || Falhar(Inutilizacao.Msg);
}

bool WebServices::Envia(const std::string& lote, bool sincrono, bool zipado) {
  Enviar.Lote = lote;
  Enviar.Sincrono = sincrono;
  Enviar.Zipado = zipado;
  if (!Enviar.Executar()) return Falhar(Enviar.Msg);
  // Only a synchronous answer that has a receipt and a batch-received status goes on to polling.
  // An asynchronous send always polls.
  if (Enviar.Sincrono && (Enviar.Recibo.empty() || ClasseDoStatus(Enviar.cStat) != ClasseStatus::LoteRecebido))
    return true;
  Retorno.Recibo = Enviar.Recibo;
  if (!Retorno.Executar()) return Falhar(Retorno.Msg);
  return true;
}

} // namespace pravex::webservices
