/*
 * Refuses a stored note that was generated in a different environment from the one now configured,
 * for either an order or an entry. A two-row table picks, by source, the wording, the Dm_NFe read
 * and apply member functions, the number and status columns, and the lists and page to show.
 * Refuse tells the operator, offers the way back when a generation record exists, and ends with
 * SilentAbort on every path. GoBack deletes the unsent record and sets the status text in one
 * transaction.
 */
#include "workflows/EnvironmentMismatch.h"

#include "engine/core/EDFeException.h"
#include "erp/Sql.h"

namespace pravex::workflows {

namespace {

// What differs between the order's road and the entry's: words, columns, lists and page.
struct Road {
  erp::NoteSource source;
  const char *document, *Document, *ofThis; // "o pedido", "O pedido", "deste pedido"
  const char* firstList;                    // the list it goes back to, as its tab reads
  erp::Rows (erp::Dm_NFe::*read)(long long);
  void (erp::Dm_NFe::*apply)(long long, const erp::Fields&);
  const char *numberColumn, *statusColumn;
  List list, xmlList;
  Page page;
};

const Road kRoads[] = {
    {erp::NoteSource::Order, "o pedido", "O pedido", "deste pedido", "Saídas", &erp::Dm_NFe::EditarPedido,
     &erp::Dm_NFe::EditarPedidoApply, "NFS_NF_NUM", "NFS_NF_RET", List::Saidas, List::XmlSaidas, pgSaidas},
    {erp::NoteSource::Entry, "a entrada", "A entrada", "desta entrada", "Entradas", &erp::Dm_NFe::EditarEntrada,
     &erp::Dm_NFe::EditarEntradaApply, "NFE_NF_NUM", "NFE_NF_RET", List::Entradas, List::XmlEntradas, pgEntradas},
};

// A source not in the table falls back to the order's road.
const Road& RoadOf(erp::NoteSource source) {
  for (const Road& road : kRoads)
    if (road.source == source) return road;
  return kRoads[0];
}

QString EnvironmentName(TpAmb tpAmb) {
  return tpAmb == taProducao ? QStringLiteral("Produção") : QStringLiteral("Homologação");
}

QString Utf8(const char* text) { return QString::fromUtf8(text); }

} // namespace

void EnvironmentMismatch::Refuse(long long documentId, long long generationReturnId, TpAmb generatedIn) {
  const Road& road = RoadOf(source_);
  const TpAmb current = s_.Engine().Configuracoes().WebServices().Ambiente;
  // Called through the member pointer, so the order's or the entry's query is read; an empty
  // result leaves the number blank in the question.
  const erp::Rows document = (s_.Dm().*road.read)(documentId);
  const QString number =
      document.empty() ? QString() : QString::fromStdString(document.front().text(road.numberColumn));
  s_.Op().ShowMessage(QStringLiteral("Este XML foi gerado no ambiente de ") + EnvironmentName(generatedIn) +
                      QStringLiteral(" e o ambiente atual é ") + EnvironmentName(current) +
                      QStringLiteral(". Ele não foi enviado à SEFAZ e nada foi registrado."));
  // The offer is made only for a generation record id above zero, and only goes ahead if the
  // operator confirms.
  if (generationReturnId > 0 &&
      s_.Op().Confirm(QStringLiteral("Deseja devolver ") + Utf8(road.document) + QStringLiteral(" para \"") +
                      Utf8(road.firstList) + QStringLiteral("\" e gerar o XML de novo no ambiente de ") +
                      EnvironmentName(current) + QStringLiteral("? A nota manterá o número ") + number +
                      QStringLiteral("."))) {
    if (GoBack(documentId, generationReturnId, generatedIn)) {
      s_.View().Refresh(road.list);
      s_.View().Refresh(road.xmlList);
      s_.View().BringToFront(road.page);
      s_.Op().ShowMessage(Utf8(road.Document) + QStringLiteral(" voltou para \"") + Utf8(road.firstList) +
                          QStringLiteral("\": gere o XML de novo."));
    } else {
      s_.Op().ShowMessage(QStringLiteral("O XML ") + Utf8(road.ofThis) +
                          QStringLiteral(" não está mais pendente de envio: nada foi alterado."));
    }
  }
  // Thrown after any answer, so the caller never sends or records this note.
  throw SilentAbort();
}

bool EnvironmentMismatch::GoBack(long long documentId, long long generationReturnId, TpAmb generatedIn) {
  const Road& road = RoadOf(source_);
  bool removed = false;
  erp::atomically(s_.Dm().Connection(), [&] {
    removed = s_.Dm().DeleteUnsentRecord(generationReturnId);
    // When the record was not deleted, the document's status is left untouched.
    if (!removed) return;
    // The number, its model and the random code stay: the new generation uses them again.
    (s_.Dm().*road.apply)(documentId, {{road.statusColumn, QStringLiteral("XML gerado em %1 descartado: gerar de novo")
                                                               .arg(EnvironmentName(generatedIn))
                                                               .toStdString()}});
  });
  return removed;
}

} // namespace pravex::workflows
