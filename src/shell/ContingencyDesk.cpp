#include "shell/ContingencyDesk.h"

#include "shell/F_PravexNFe.h"

#include <QApplication>

namespace pravex::shell {

ContingencyDesk::ContingencyDesk(F_PravexNFe& window) : QObject(&window), w_(window) {
  watch_.setObjectName(QStringLiteral("tmrSituacaoSefaz"));
  watch_.setInterval(kCheckIntervalMs);
  connect(&watch_, &QTimer::timeout, this, &ContingencyDesk::CheckState);
}

void ContingencyDesk::Follow(TpEmis form) {
  if (form == teNormal) watch_.stop();
  else if (!watch_.isActive()) watch_.start();
}

void ContingencyDesk::BeforeSend() {
  if (w_.Session().Engine().Configuracoes().Geral().FormaEmissao != teNormal || pendingOffered_) return;
  pendingOffered_ = true;
  OfferPendingEpec();
}

void ContingencyDesk::WatchRoad() {
  outcome_.reset();
  // What the status says after the road is this road's answer, not one of an earlier road.
  w_.Session().Engine().WebServices().StatusServico.Clear();
  // After the road and its own messages, once the window is idle again.
  QTimer::singleShot(0, this, &ContingencyDesk::AfterRoad);
}

void ContingencyDesk::AfterRoad() {
  // A dialog of the road runs the event loop: the road is not over yet.
  if (w_.Busy()) return QTimer::singleShot(200, this, &ContingencyDesk::AfterRoad);
  w_.Guarded([this] { AfterSend(); });
}

void ContingencyDesk::AfterSend() {
  session::IssuerSession& s = w_.Session();
  if (s.Engine().Configuracoes().Geral().FormaEmissao != teNormal) return;
  const std::optional<workflows::StateStatus> down = DownAfterRoad();
  outcome_.reset();
  if (!down) return;
  workflows::ContingencyOffer(s).Offer(*down);
  w_.Configuracao->ShowSettings();
}

std::optional<workflows::StateStatus> ContingencyDesk::DownAfterRoad() {
  session::IssuerSession& s = w_.Session();
  const auto& status = s.Engine().WebServices().StatusServico;
  // The road asked the status itself.
  if (!status.DadosMsg.empty()) {
    if (!workflows::MeansStateDown(status.cStat)) return std::nullopt;
    return workflows::StateStatus{true, status.cStat, status.xMotivo};
  }
  // A send the state did not answer: its status says whether the state is down or the note failed
  // on its own (a rejection is an answer).
  if (!outcome_ || !outcome_->Stopped || outcome_->Failure.rfind("0 - ", 0) != 0) return std::nullopt;
  workflows::StateStatus state = workflows::Contingency(s).CheckStateStatus();
  if (!state.Down) return std::nullopt;
  return state;
}

void ContingencyDesk::CheckState() {
  // Never in the middle of a road or over a dialog: the next tick asks again.
  if (w_.Busy() || QApplication::activeModalWidget() || QApplication::activePopupWidget()) return;
  w_.Guarded([this] {
    session::IssuerSession& s = w_.Session();
    if (s.Engine().Configuracoes().Geral().FormaEmissao == teNormal) return watch_.stop();
    const workflows::StateStatus state = workflows::Contingency(s).CheckStateStatus();
    if (state.cStat != 107) return;
    if (!workflows::ContingencyOffer(s).OfferNormal(state)) return;
    w_.Configuracao->ShowSettings();
    pendingOffered_ = true;
    OfferPendingEpec();
  });
}

void ContingencyDesk::OfferPendingEpec() {
  session::IssuerSession& s = w_.Session();
  if (workflows::Contingency(s).PendingEpecNotes().empty()) return;
  s.ConfirmarEnvioProducao();
  workflows::ContingencyOffer(s).OfferPendingEpec();
}

void ContingencyDesk::OfferPendingAtStart() {
  QTimer::singleShot(0, this, [this] {
    if (w_.Session().Engine().Configuracoes().Geral().FormaEmissao != teNormal) return;
    w_.Guarded([this] { OfferPendingEpec(); });
  });
}

void ContingencyDesk::SendPendingEpec() {
  pendingOffered_ = true;
  workflows::ContingencyOffer(w_.Session()).SendPendingEpec(true);
}

} // namespace pravex::shell
