#pragma once
// The window's side of the contingency: the operator told and offered a contingency as soon as a
// send or the status finds the state's authority down, the state's status watched in the
// background while in contingency, the normal form offered back when the state answers, and the
// notes issued in EPEC offered to be sent.
#ifndef Q_MOC_RUN
#include "workflows/ContingencyOffer.h"
#include "workflows/EmissionOutcome.h"
#endif

#include <QObject>
#include <QTimer>

#include <optional>

namespace pravex::shell {

class F_PravexNFe;

class ContingencyDesk : public QObject {
  Q_OBJECT
public:
  explicit ContingencyDesk(F_PravexNFe& window);

  // At most this often the state is asked for its status while in contingency.
  static constexpr int kCheckIntervalMs = 3 * 60 * 1000;
  // The background check's timer (a test shortens its interval).
  QTimer& Watch() { return watch_; }

  // The form in effect, whenever the window shows it: the state is watched in contingency only.
  void Follow(TpEmis form);

  // Before every road that sends (the production confirmation already given): in the normal form,
  // the first one of the run offers the notes issued in EPEC first.
  void BeforeSend();
  // Before every road that asks the state: once the road is over, the operator is told and offered
  // a contingency when it found the state down.
  void WatchRoad();
  // The outcome of the send of a note on the road that runs.
  void Note(const workflows::EmissionOutcome& outcome) { outcome_ = outcome; }

  // The timer's check: when the window is idle, the state's status; on 107 the normal form is
  // offered, and then the notes issued in EPEC.
  void CheckState();
  // At the start of the window, once it is shown: the notes issued in EPEC still waiting.
  void OfferPendingAtStart();
  // "ENVIAR PENDENTES EPEC".
  void SendPendingEpec();

private:
  void AfterRoad();
  void AfterSend();
  // How the road that just ran found the state, when it found it down.
  std::optional<workflows::StateStatus> DownAfterRoad();
  void OfferPendingEpec();

  F_PravexNFe& w_;
  QTimer watch_;
  std::optional<workflows::EmissionOutcome> outcome_;
  // The notes issued in EPEC were offered on a send or on the way back in this run (the offer at
  // start does not count: declined there, it comes again before the first send).
  bool pendingOffered_ = false;
};

} // namespace pravex::shell
