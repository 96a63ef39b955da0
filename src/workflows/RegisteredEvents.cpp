/*
 * Reads the engine's last consultation and finds the note's authorized return record by its access
 * key. It then compares the registered events in the authority's answer with what that record
 * holds. A missing cancellation and a correction letter newer than the recorded one are gathered
 * into a single field list. That list is applied in one transaction; when the cancelled record
 * belongs to an order, the order is deleted in the same transaction. The operator then gets one
 * message naming each event recorded.
 */
#include "workflows/RegisteredEvents.h"

#include "engine/webservices/CodigosStatus.h"
#include "engine/webservices/NFeEnvEvento.h"
#include "erp/Sql.h"
#include "workflows/PendingEventResult.h"
#include "workflows/RecordTexts.h"

namespace pravex::workflows {

namespace {

// The text of the first element of that name in the event as received.
std::string ElementText(const std::string& xml, const std::string& name) {
  // This is a plain text search, so only a bare "<name>" tag matches, with no attributes and no
  // prefix: "<xJust>abc</xJust>" gives "abc". A missing opening or closing tag gives an empty
  // text.
  const std::string open = "<" + name + ">";
  const std::size_t from = xml.find(open);
  if (from == std::string::npos) return {};
  const std::size_t start = from + open.size();
  const std::size_t end = xml.find("</" + name + ">", start);
  return end == std::string::npos ? std::string() : xml.substr(start, end - start);
}

// The latest registered event of the type.
const webservices::ProcEventoNFe* LatestRegistered(const std::vector<webservices::ProcEventoNFe>& events,
                                                   const char* type) {
  const webservices::ProcEventoNFe* latest = nullptr;
  // Events of other types and events not registered are skipped. Among the rest the highest
  // nSeqEvento wins, and on a tie the first one stays.
  for (const auto& e : events)
    if (e.tpEvento == type && webservices::EventoRegistrado(e.cStat) && (!latest || e.nSeqEvento > latest->nSeqEvento))
      latest = &e;
  return latest;
}

// The note's authorized return record.
const erp::Row* AuthorizedRecord(const erp::Rows& records) {
  for (const erp::Row& r : records)
    if (webservices::CstatConfirmada(static_cast<int>(r.integer("NFSR_RECIBO_CODSTATUS")))) return &r;
  return nullptr;
}

} // namespace

bool RecordRegisteredEvents(IssuerSession& s) {
  const auto& consulta = s.Engine().WebServices().Consulta;
  // Without a key there is no record to match.
  if (consulta.NFeChave().empty()) return false;
  const erp::Rows records = s.Dm().NFSRetornoByKey(consulta.NFeChave());
  const erp::Row* record = AuthorizedRecord(records);
  if (!record) return false;
  const long long returnId = record->integer("NFSR_ID");
  erp::Fields fields;
  long long order = 0;
  QString told;

  const auto* cancellation = LatestRegistered(consulta.procEventoNFe, "110111");
  // All three conditions must hold: a registered cancellation event, a consultation status of
  // cancelled, and a record whose cancellation status is not yet registered. An empty status text
  // converts to 0.
  if (cancellation && webservices::CstatCancelada(consulta.cStat) &&
      !webservices::CancelamentoRegistrado(QString::fromStdString(record->text("NFSR_CANCELA_CODSTATUS")).toInt())) {
    fields = {{"NFSR_CANCELA_TIPO", std::string(kCancelWithXml)},
              {"NFSR_CANCELA_DATA", DateValue(DateText(s.OnIssuerClock(cancellation->dhRegEvento)))},
              {"NFSR_CANCELA_HORA", TimeValue(TimeText(s.OnIssuerClock(cancellation->dhRegEvento)))},
              {"NFSR_CANCELA_PROTOCOLO", cancellation->nProt},
              {"NFSR_CANCELA_JUSTIF", Truncated(ElementText(cancellation->XML, "xJust"), 300)},
              {"NFSR_CANCELA_CODSTATUS", std::to_string(cancellation->cStat)},
              {"NFSR_CANCELA_DESCSTATUS", Truncated(cancellation->xMotivo, 255)}};
    // The order number is read only when the record is linked to an order. Text that is not a
    // number gives 0, and 0 skips the deletion below.
    if (!record->isNull("NFSR_FKNFS_ID"))
      order = QString::fromStdString(record->text("NFSR_PED_NUMERO")).trimmed().toLongLong();
    told = QStringLiteral("Cancelamento registrado a partir da consulta (protocolo ") +
           QString::fromStdString(cancellation->nProt) + QStringLiteral(").");
  }
  const auto* letter = LatestRegistered(consulta.procEventoNFe, "110110");
  // A null sequence counts as 0, so any registered letter is newer. With 2 recorded, a latest
  // letter of 3 is recorded, while a letter of 2 is skipped.
  const long long recordedSequence = record->isNull("NFSR_NUM_SEQEVENTO") ? 0 : record->integer("NFSR_NUM_SEQEVENTO");
  if (letter && letter->nSeqEvento > recordedSequence) {
    // The letter's fields are appended to any cancellation fields, so both go into the single
    // update below.
    for (auto field : erp::Fields{{"NFSR_CORR_CODSTATUS", std::to_string(letter->cStat)},
                                  {"NFSR_CORR_DESCSTATUS", Truncated(letter->xMotivo, 255)},
                                  {"NFSR_CORR_DESCRICAO", Truncated(ElementText(letter->XML, "xCorrecao"), 300)},
                                  {"NFSR_CORR_PROTOCOLO", letter->nProt},
                                  {"NFSR_CORR_DATA", DateValue(DateText(s.OnIssuerClock(letter->dhRegEvento)))},
                                  {"NFSR_CORR_HORA", TimeValue(TimeText(s.OnIssuerClock(letter->dhRegEvento)))},
                                  {"NFSR_NUM_SEQEVENTO", static_cast<long long>(letter->nSeqEvento)}})
      fields.push_back(std::move(field));
    // When both events are recorded, their sentences are joined by a space.
    if (!told.isEmpty()) told += QLatin1Char(' ');
    told += QStringLiteral("Carta de correção registrada a partir da consulta (protocolo ") +
            QString::fromStdString(letter->nProt) + QStringLiteral(").");
  }
  if (fields.empty()) return false;
  // The record update and the deletion of the order commit together or not at all.
  erp::atomically(s.Dm().Connection(), [&] {
    s.Dm().EditarRetornoApply(returnId, fields);
    if (order > 0) s.Dm().DeleteOrder(order);
  });
  // The message is shown only after the transaction has completed.
  s.Op().ShowMessage(told);
  return true;
}

} // namespace pravex::workflows
