#include "workflows/EnvironmentMismatch.h"

#include "engine/core/EDFeException.h"
#include "erp/Sql.h"

namespace pravex::workflows {

namespace {

QString EnvironmentName(TpAmb tpAmb) {
  return tpAmb == taProducao ? QStringLiteral("Produção") : QStringLiteral("Homologação");
}

} // namespace

void EnvironmentMismatch::Refuse(long long orderId, long long generationReturnId, TpAmb generatedIn) {
  const TpAmb current = s_.Engine().Configuracoes().WebServices().Ambiente;
  const erp::Rows order = s_.Dm().EditarPedido(orderId);
  const QString number = order.empty() ? QString() : QString::fromStdString(order.front().text("NFS_NF_NUM"));
  s_.Op().ShowMessage(QStringLiteral("Este XML foi gerado no ambiente de ") + EnvironmentName(generatedIn) +
                      QStringLiteral(" e o ambiente atual é ") + EnvironmentName(current) +
                      QStringLiteral(". Ele não foi enviado à SEFAZ e nada foi registrado."));
  if (generationReturnId > 0 &&
      s_.Op().Confirm(QStringLiteral("Deseja devolver o pedido para \"Saídas\" e gerar o XML de novo no ambiente de ") +
                      EnvironmentName(current) + QStringLiteral("? A nota manterá o número ") + number +
                      QStringLiteral("."))) {
    if (ReturnToSaidas(orderId, generationReturnId, generatedIn)) {
      s_.View().Refresh(List::Saidas);
      s_.View().Refresh(List::XmlSaidas);
      s_.View().BringToFront(pgSaidas);
      s_.Op().ShowMessage(QStringLiteral("O pedido voltou para \"Saídas\": gere o XML de novo."));
    } else {
      s_.Op().ShowMessage(QStringLiteral("O XML deste pedido não está mais pendente de envio: nada foi alterado."));
    }
  }
  throw SilentAbort();
}

bool EnvironmentMismatch::ReturnToSaidas(long long orderId, long long generationReturnId, TpAmb generatedIn) {
  bool removed = false;
  erp::atomically(s_.Dm().Connection(), [&] {
    removed = s_.Dm().DeleteUnsentRecord(generationReturnId);
    if (!removed) return;
    // The number, its model and the random code stay: the new generation uses them again.
    s_.Dm().EditarPedidoApply(orderId, {{"NFS_NF_RET", QStringLiteral("XML gerado em %1 descartado: gerar de novo")
                                                           .arg(EnvironmentName(generatedIn))
                                                           .toStdString()}});
  });
  return removed;
}

} // namespace pravex::workflows
