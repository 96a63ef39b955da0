#pragma once
// The window's side of the contingency: the operator told and offered a contingency as soon as a
// send or the status finds the state's authority down, the state's status watched in the
// background while in contingency, and the normal form offered back when the state answers.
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

  // Before every road that asks the state (the production confirmation already given): once the
  // road is over, the operator is told and offered a contingency when it found the state down.
  void BeforeSend();
  // The outcome of the send of a note on the road that runs.
  void Note(const workflows::EmissionOutcome& outcome) { outcome_ = outcome; }

  // The timer's check: when the window is idle, the state's status; on 107 the normal form is
  // offered.
  void CheckState();

private:
  void AfterRoad();
  void AfterSend();
  // How the road that just ran found the state, when it found it down.
  std::optional<workflows::StateDown> DownAfterRoad() const;
  // The status of the state's own authority, whatever form the engine sends in: its cStat (0 when
  // nothing came back) and "cStat - xMotivo".
  int StateStatus(std::string& answer);

  F_PravexNFe& w_;
  QTimer watch_;
  std::optional<workflows::EmissionOutcome> outcome_;
};

} // namespace pravex::shell
