#include "shell/ContingencyDesk.h"

#include "shell/F_PravexNFe.h"

#include <QApplication>
#include <QScopeGuard>

namespace pravex::shell {

namespace {

bool DownStatus(int cStat) { return cStat == 108 || cStat == 109; }

} // namespace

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
  const std::optional<workflows::StateDown> down = DownAfterRoad();
  outcome_.reset();
  if (!down) return;
  workflows::ContingencyOffer(s).Offer(*down);
  w_.Configuracao->ShowSettings();
}

std::optional<workflows::StateDown> ContingencyDesk::DownAfterRoad() const {
  NFeEngine& engine = w_.Session().Engine();
  const std::string uf = engine.Configuracoes().WebServices().UF();
  const auto& status = engine.WebServices().StatusServico;
  if (DownStatus(status.cStat)) return workflows::StateDown{uf, std::to_string(status.cStat) + " - " + status.xMotivo};
  // The status was asked and nothing came back.
  if (!status.DadosMsg.empty() && status.RetWS.empty()) return workflows::StateDown{uf, {}};
  if (!outcome_ || !outcome_->Stopped) return std::nullopt;
  const auto& send = engine.WebServices().Enviar;
  if (send.RetWS.empty() && !send.DadosMsg.empty() && outcome_->Failure.rfind("0 - ", 0) == 0)
    return workflows::StateDown{uf, {}};
  return std::nullopt;
}

int ContingencyDesk::StateStatus(std::string& answer) {
  NFeEngine& engine = w_.Session().Engine();
  auto& geral = engine.Configuracoes().Geral();
  // In SVC the engine asks the contingency authority; the way back is the state's own answer.
  const TpEmis form = geral.FormaEmissao;
  geral.FormaEmissao = teNormal;
  const auto restore = qScopeGuard([&] { geral.FormaEmissao = form; });
  auto& status = engine.WebServices().StatusServico;
  try {
    status.Executar();
  } catch (const std::exception&) {
    return 0;
  }
  answer = std::to_string(status.cStat) + " - " + status.xMotivo;
  return status.cStat;
}

void ContingencyDesk::CheckState() {
  // Never in the middle of a road or over a dialog: the next tick asks again.
  if (w_.Busy() || QApplication::activeModalWidget() || QApplication::activePopupWidget()) return;
  w_.Guarded([this] {
    session::IssuerSession& s = w_.Session();
    if (s.Engine().Configuracoes().Geral().FormaEmissao == teNormal) return watch_.stop();
    std::string answer;
    if (StateStatus(answer) != 107) return;
    if (!workflows::ContingencyOffer(s).OfferNormal(answer)) return;
    w_.Configuracao->ShowSettings();
  });
}

} // namespace pravex::shell
