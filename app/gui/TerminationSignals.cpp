#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace pravex::gui {

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

// The self-pipe: [0] read by the event loop, [1] written by the handler.
int pipeEnds[2] = {-1, -1};

bool OpenPipe() {
  if (pipeEnds[0] >= 0) return true;
  return ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) == 0;
}

} // namespace

void TerminationSignals::Handler(int) {
  const int saved = errno;
  const char byte = 1;
  // Only async-signal-safe calls here; a full pipe already holds a request.
  [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
  errno = saved;
}

void TerminationSignals::Install() {
  if (!OpenPipe()) return;
  struct sigaction action {};
  action.sa_handler = &TerminationSignals::Handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

TerminationSignals::TerminationSignals() : notifier_(nullptr) {
  Install();
  if (pipeEnds[0] < 0) return;
  notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Quit(); });
}

TerminationSignals::~TerminationSignals() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

void TerminationSignals::Quit() {
  char bytes[64];
  while (::read(pipeEnds[0], bytes, sizeof bytes) > 0) {
  }
  requested_ = true;
  // Ends every running loop, a modal dialog's included, so the main loop returns.
  QCoreApplication::exit(0);
}

} // namespace pravex::gui
