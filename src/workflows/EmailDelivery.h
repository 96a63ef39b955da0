#pragma once
// E-mail of an authorized note, or of its cancellation or correction letter, to the customer: the
// note's XML and DANFE PDF (and the event's XML and PDF), a copy to the software supplier, and the
// sending recorded on the note's return row. "REENVIAR E-MAIL" and the offers after a sending or
// an event come here.
#include "workflows/SessionTypes.h"

#include <QString>

#include <string>

namespace pravex::workflows {

class EmailDelivery {
public:
  explicit EmailDelivery(IssuerSession& s) : s_(s) {}

  // `TipoEmail` "NFe" or "Evento"; returns MsgErro: empty after a sending, else why it did not
  // happen. The return row gets NFSR_EMAIL_DEST/_DATA/_HORA only after a sending.
  QString EnviarEmail(long long Pedido, long long Retorno, const QString& TipoEmail);

  // "REENVIAR E-MAIL" on "NF-e's de Saídas"; returns MsgErro (empty after a sending). Without a
  // row the operator is told there is none.
  QString btnReenviarEmailClick(const SelectedRow& note);

  // The offers made when the ERP asks for them (CONF_MSG_EMAIL) and the emission is not off line:
  // after a note was authorized, and after a cancellation or correction letter was registered.
  void OfferAfterAuthorization(long long orderId, long long returnId);
  void OfferAfterEvent(long long orderId, long long returnId);

private:
  void Offer(const QString& question, long long orderId, long long returnId, const QString& TipoEmail);
  // An open-file dialog in the save folder; a cancel shows "Arquivo XML não selecionado." and
  // stops the whole workflow silently.
  std::string BuscaArquivo(const QString& Titulo, const QString& Extensao);
  // The mail component's error handler: the wait overlay closed and the error kept for the caller.
  QString MailClient1MailException(const std::string& error);

  IssuerSession& s_;
};

} // namespace pravex::workflows
