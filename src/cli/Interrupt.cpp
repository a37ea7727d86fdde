#include "cli/Interrupt.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};

// The handler only writes the signal's number into a pipe that the event loop reads; a second
// signal takes the default action at once.
int pipeEnds[2] = {-1, -1};
volatile sig_atomic_t received = 0;
struct sigaction previous[2];

void OnSignal(int signal) {
  if (received) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  received = signal;
  const unsigned char number = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &number, 1);
}

}  // namespace

TInterrupt::TInterrupt(std::function<void(int)> onFirst) : onFirst_(std::move(onFirst)) {
  received = 0;
  if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;  // Ctrl+C then ends at once
  notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
    unsigned char number = 0;
    if (::read(pipeEnds[0], &number, 1) != 1 || signal_) return;
    signal_ = number;
    if (onFirst_) onFirst_(signal_);
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &previous[i]);
}

TInterrupt::~TInterrupt() {
  if (!notifier_) return;
  for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &previous[i], nullptr);
  notifier_.reset();
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  pipeEnds[0] = pipeEnds[1] = -1;
}
