#pragma once
// The frame every gateway shares. An engine starts one worker per operation; the worker
// sleeps for its start delay, runs the service conversation, and copies its findings back
// into the engine on the user-interface thread while it waits; the engine then calls the
// caller's result handler from a one-shot 100 ms timer, so a handler never runs inside the
// copy-back and may start the engine's next operation.
//
// A worker never reads its engine after it was made: it works on copies of the inputs, and
// its copy-back does nothing once the engine has been released, so a running worker of a
// released engine delivers nothing.

#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "core/IsmsGate.h"

class TNetEngine;
class TBaseEngineThread;

// Base of the seven engines: the common state, the current worker and the result timer.
// Lives on the user-interface thread; held by std::shared_ptr.
class TBaseEngine : public QObject, public ISMSEngine {
  Q_OBJECT
 public:
  // net: the program's HTTP engine for a working engine; null for the registry's engines.
  explicit TBaseEngine(TNetEngine* net = nullptr);
  ~TBaseEngine() override;

  TNetEngine* Net() const { return net_; }
  // The worker of the last operation while it runs, else null; not owned.
  TBaseEngineThread* CurrentWorker() const { return worker_.data(); }
  // The timer of the last delivery, or null before the first; owned.
  QTimer* ResultTimer() const { return resultTimer_; }

  // A running worker is not stopped and its findings are still delivered. Three.ie,
  // Orangeportal and O2 SK unassign their handlers instead.
  void Cancel() override {}

  // The inputs of the current operation and the findings of the last worker. Written on
  // the user-interface thread only.
  TEngineState State = esNone;
  std::string LoginName;
  std::string Password;
  bool HttpOK = false;  // the request that decides the outcome completed
  int ErrorCode = 0;    // 0: no error number known
  std::string ErrorText;
  bool LoggedIn = false;

  // Copy-back of a logout: the login has ended. No timer and no handler follow.
  void LogoutDone(const TBaseEngineThread& worker);

  // Where a worker runs: logins, logouts and some sends on their own thread; the sends of
  // Telekom, GoSMS.sk, SMS-Brana.sk and FishText.com on the calling (user-interface) thread.
  enum class RunOn { OwnThread, CallingThread };

 protected:
  // Starts a worker made for this engine and remembers it as the current one. On its own
  // thread it frees itself when it ends; on the calling thread this returns after the
  // conversation and the copy-back.
  void StartWorker(std::unique_ptr<TBaseEngineThread> worker, RunOn where);
  // Takes HttpOK, ErrorCode, ErrorText and LoggedIn from a worker.
  void CopyCommon(const TBaseEngineThread& worker);
  // Releases the previous result timer and starts a new 100 ms one whose one tick runs tick.
  void StartResultTimer(std::function<void()> tick);

 private:
  TNetEngine* const net_;
  QPointer<TBaseEngineThread> worker_;
  QTimer* resultTimer_ = nullptr;
};

// Base of every gateway's worker (TEngineThread of each gateway unit). Made on the
// user-interface thread by its engine, which it copies its inputs from.
class TBaseEngineThread : public QThread {
  Q_OBJECT
 public:
  TBaseEngineThread(TBaseEngine& engine, unsigned long startDelayMs);
  ~TBaseEngineThread() override;

  // Sleeps for the start delay, runs the conversation, copies the findings back. Throws nothing.
  void Work();

  const unsigned long StartDelay;  // milliseconds
  // Copies of the engine's inputs, taken when the worker was made.
  const TEngineState State;
  const std::string LoginName;
  const std::string Password;
  TNetEngine* const Net;
  // The findings of the conversation.
  bool HttpOK = false;
  int ErrorCode = 0;
  std::string ErrorText;
  bool LoggedIn = false;

 protected:
  void run() override;
  // Runs the conversation that State asks for: a login (Three.ie's security-code step
  // included), a send or a logout.
  void Execute();
  // The conversations; each fills the findings. A gateway without one keeps the default.
  virtual void DoLogin() {}
  virtual void DoSend() {}
  virtual void DoLogout() {}
  // Hands the findings to the engine through CopyBack; may hand nothing (a state without a
  // conversation, a logout that has nothing to report).
  virtual void Deliver() = 0;

  // Runs routine(engine, this worker) on the user-interface thread and waits until it has
  // run: a plain call on that thread, else a blocking call through the application object.
  // Does nothing when the engine has been released or the application is closing. Returns
  // whether the routine ran.
  template <class Engine, class Worker>
  bool CopyBack(void (Engine::*routine)(const Worker&)) {
    return CopyBackWith([this, routine](TBaseEngine& engine) {
      (static_cast<Engine&>(engine).*routine)(static_cast<const Worker&>(*this));
    });
  }
  bool CopyBackWith(const std::function<void(TBaseEngine&)>& routine);

 private:
  QPointer<TBaseEngine> engine_;  // read on the user-interface thread only
  QThread* const uiThread_;
};

// Workers made and not yet freed, in the whole program.
int LiveWorkerCount();
// Runs the event loop until every worker has ended and been freed, or timeoutMs has passed;
// returns whether none is left. For programs that must not end under a running worker
// (before the HTTP engine is released) and for tests.
bool WaitForWorkers(int timeoutMs);
