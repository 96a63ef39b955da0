#pragma once
// Ends the desktop program cleanly on SIGTERM, SIGINT and SIGHUP (a session logout, `systemctl
// stop`, Ctrl+C in a terminal). The handler only writes a byte to a pipe; the event loop reads it
// and quits, so the window, the data module and the database connection close as on any exit.
#include <QObject>

class QSocketNotifier;

namespace pravex::gui {

class TerminationSignals : public QObject {
public:
  // Needs the application object. A signal caught before the event loop runs is kept for it.
  TerminationSignals();
  ~TerminationSignals() override;

  // Takes the signals over; called again after the database connects, whose client library
  // installs handlers of its own that keep the process running.
  static void Install();
  // A signal arrived: the event loop must not start, or has been told to end.
  bool Requested() const { return requested_; }

private:
  static void Handler(int signal);
  void Quit();

  QSocketNotifier* notifier_;
  bool requested_ = false;
};

} // namespace pravex::gui
