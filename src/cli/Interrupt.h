#pragma once
// Ctrl+C (SIGINT) and SIGTERM while poslik-cli waits on a service: the first one is handed to
// the event loop, as "Zrušiť" is in the window; a second one ends the program at once, as the
// signal does without a handler. One lives at a time.

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

class TInterrupt : public QObject {
 public:
  // onFirst runs on the event loop with the signal's number, once.
  explicit TInterrupt(std::function<void(int)> onFirst);
  // Gives both signals back what they did before.
  ~TInterrupt() override;
  TInterrupt(const TInterrupt&) = delete;
  TInterrupt& operator=(const TInterrupt&) = delete;

  // The signal that came (0 while none has).
  int Signal() const { return signal_; }

 private:
  std::function<void(int)> onFirst_;
  std::unique_ptr<QSocketNotifier> notifier_;
  int signal_ = 0;
};
