#include "engine/webservices/WebServices.h"

#include "engine/core/EDFeException.h"
#include "engine/webservices/CodigosStatus.h"

namespace pravex::webservices {

bool WebServices::Envia(const std::string& lote, bool sincrono, bool zipado) {
  auto falhar = [this](const std::string& mensagem) {
    if (!contexto_.GerarLog("ERRO: " + mensagem)) throw EDFeException(mensagem);
    return false;
  };
  Enviar.Lote = lote;
  Enviar.Sincrono = sincrono;
  Enviar.Zipado = zipado;
  if (!Enviar.Executar()) return falhar(Enviar.Msg);
  if (Enviar.Sincrono && (Enviar.Recibo.empty() || ClasseDoStatus(Enviar.cStat) != ClasseStatus::LoteRecebido))
    return true;
  Retorno.Recibo = Enviar.Recibo;
  if (!Retorno.Executar()) return falhar(Retorno.Msg);
  return true;
}

} // namespace pravex::webservices
