/*
 * Switches the session between normal emission and the SVC or EPEC contingencies, asks the state's
 * own status service, and resends notes issued in EPEC. Enter and Leave write the form both into
 * the session settings and into the engine's general configuration, and the justification and
 * start time are kept in the settings. Pending EPEC notes are read from the ERP's pending records,
 * and each one is sent through a fresh Emission.
 */
#include "workflows/Contingency.h"

#include "engine/core/EDFeException.h"
#include "engine/webservices/ContingenciaSVC.h"
#include "workflows/Emission.h"
#include "workflows/EpecStatus.h"

#include <QScopeGuard>

namespace pravex::workflows {

QString ContingencyReasonRefusal(const QString& justification) {
  // Length is counted after simplified(), so edges are trimmed and whitespace runs count as one
  // character: "  a   b " counts 3.
  const qsizetype size = justification.simplified().size();
  if (size < 15) return QStringLiteral("ATENÇÃO! O motivo da contingência deve conter no mínimo 15 caracteres.");
  if (size > 256) return QStringLiteral("ATENÇÃO! O motivo da contingência deve conter no máximo 256 caracteres.");
  return {};
}

bool MeansStateDown(int cStat) { return cStat == 0 || cStat == 108 || cStat == 109; }

StateStatus Contingency::CheckStateStatus() {
  NFeEngine& engine = s_.Engine();
  auto& geral = engine.Configuracoes().Geral();
  // The state's own service: under SVC the status would be SVC's.
  const TpEmis form = geral.FormaEmissao;
  // The engine's form is forced to normal for this call, and the scope guard restores it on every
  // exit, including a throw from Executar.
  geral.FormaEmissao = teNormal;
  const auto restore = qScopeGuard([&] { geral.FormaEmissao = form; });
  auto& status = engine.WebServices().StatusServico;
  StateStatus result;
  try {
    status.Executar();
    result.cStat = status.cStat;
    result.xMotivo = status.xMotivo;
  } catch (const std::exception& e) {
    // A code that arrived before the throw is kept. When none did, the exception's text stands as
    // xMotivo, and cStat 0 makes Down true.
    result.cStat = status.cStat;
    result.xMotivo = result.cStat != 0 ? status.xMotivo : e.what();
  }
  result.Down = MeansStateDown(result.cStat);
  return result;
}

TpEmis Contingency::SvcFormOfState() const {
  return webservices::FormaSVCdaUF(s_.Engine().Configuracoes().WebServices().UF());
}

bool Contingency::Enter(TpEmis form, const QString& justification, std::optional<DateTime> since) {
  // The justification is simplified once and stored in that form, the same form the refusal rule
  // measured.
  const QString reason = justification.simplified();
  const auto refuse = [&](const char* text) {
    s_.Op().ShowMessage(QString::fromUtf8(text));
    return false;
  };
  if (form != teSVCAN && form != teSVCRS && form != teDPEC)
    return refuse("ATENÇÃO! Forma de emissão de contingência inválida.");
  // The NFC-e has its own off-line emission; SVC and this EPEC serve the NF-e only.
  if (s_.Settings().NFCe())
    return refuse("ATENÇÃO! As contingências SVC e EPEC não atendem NFC-e: use a Forma de Emissão \"6 - OFFLINE\".");
  if (const QString refusal = ContingencyReasonRefusal(reason); !refusal.isEmpty()) {
    s_.Op().ShowMessage(refusal);
    return false;
  }
  s_.Settings().FormaEmissao = form;
  s_.Engine().Configuracoes().Geral().FormaEmissao = form;
  s_.Settings().ContingencyReason = reason;
  // Without a given start, the contingency begins at the session's current time.
  s_.Settings().ContingencySince = since.value_or(s_.Now());
  return true;
}

void Contingency::Leave() {
  s_.Settings().FormaEmissao = teNormal;
  s_.Engine().Configuracoes().Geral().FormaEmissao = teNormal;
  s_.Settings().ContingencyReason.clear();
  s_.Settings().ContingencySince.reset();
}

bool Contingency::InContingency() const {
  const TpEmis form = s_.Engine().Configuracoes().Geral().FormaEmissao;
  return form == teSVCAN || form == teSVCRS || form == teDPEC;
}

std::vector<PendingEpecNote> Contingency::PendingEpecNotes() {
  std::vector<PendingEpecNote> notes;
  for (const erp::Row& r : s_.Dm().PendingRecords(kEpecStatus)) {
    PendingEpecNote n;
    n.ReturnId = r.integer("NFSR_ID");
    n.OrderId = r.integer("NFSR_FKNFS_ID");
    n.AccessKey = r.text("NFSR_CHAVEACESSO");
    n.NoteNumber = r.text("NFSR_NF_NUMERO");
    n.EpecProtocol = r.text("NFSR_RECIBO_PROTOCOLO");
    const DateTime day = r.dateTime("NFSR_DATA_AUTORIZACAO"), time = r.dateTime("NFSR_HORA_AUTORIZACAO");
    // Authorization date and time come from separate columns: the day is taken from one and the
    // clock time from the other.
    n.Registered = DateTime{day.year, day.month, day.day, time.hour, time.minute, time.second};
    notes.push_back(std::move(n));
  }
  return notes;
}

std::vector<EmissionOutcome> Contingency::SendPendingEpecNotes() {
  std::vector<EmissionOutcome> outcomes;
  for (const PendingEpecNote& n : PendingEpecNotes()) {
    EmissionOutcome outcome;
    try {
      // A SilentAbort for one note becomes a stopped outcome with its order and key, and the loop
      // goes on to the next note. Any other exception leaves the loop.
      outcome = Emission(s_).SendPendingEpec(n.OrderId, n.ReturnId);
    } catch (const SilentAbort&) {
      outcome.OrderId = n.OrderId;
      outcome.AccessKey = n.AccessKey;
      outcome.Stopped = true;
    }
    outcomes.push_back(std::move(outcome));
  }
  return outcomes;
}

} // namespace pravex::workflows
