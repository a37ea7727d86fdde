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
#include <initializer_list>
#include <memory>
#include <string>

#include "core/IsmsGate.h"

class TNetAction;
class TNetEngine;
class TBaseEngineThread;

// Start delays of the workers: they let the window repaint between the steps of an operation.
inline constexpr unsigned long kLoginStartDelayMs = 1;   // a login, Three.ie's security-code step
inline constexpr unsigned long kSendStartDelayMs = 500;  // a send or a logout
inline constexpr int kResultDelayMs = 100;               // from a copy-back to its handler

// Whether operations are paced for a window (the start delays and the result timer's 100 ms)
// or run each step at once (a program without a window). On by default; set once at start.
void SetPacing(bool paced);
bool Pacing();

// Base of the seven engines: the gateway's facts, the common state, the current worker and
// the result timer. Lives on the user-interface thread; held by std::shared_ptr.
class TBaseEngine : public QObject, public ISMSEngine {
  Q_OBJECT
 public:
  // net: the program's HTTP engine for a working engine; null for the registry's engines.
  TBaseEngine(const TGatewayFacts& facts, TNetEngine* net);
  ~TBaseEngine() override;

  const TGatewayFacts& Facts() const { return facts_; }

  // The constant operations, answered from the facts.
  int GetTypeID() const final { return facts_.TypeID; }
  std::string GetName() const final;
  std::string GetDescription() const final;
  std::string GetInfo() const final;
  std::string GetWebSite() const final;
  TColor GetColor() const final { return facts_.Color; }
  TColor GetBackColor() const final { return facts_.BackColor; }
  int GetSMSLength() const final { return facts_.SMSLength; }
  int GetPartLength() const final { return facts_.PartLength; }
  int GetLongSMSLength() const final { return facts_.LongSMSLength; }
  int GetFlashSMSLength() const final { return facts_.FlashSMSLength; }
  bool CanFlash() const final { return facts_.CanFlash; }
  bool CanLongSMS() const final { return facts_.CanLongSMS; }
  bool CanBulk() const final { return facts_.CanBulk; }

  TNetEngine* Net() const { return net_; }
  // The worker of the last operation while it runs, else null; not owned.
  TBaseEngineThread* CurrentWorker() const { return worker_.data(); }
  // The timer of the last delivery, or null before the first; owned.
  QTimer* ResultTimer() const { return resultTimer_; }

  // A running request is never stopped. Where the facts say so the result handlers are
  // unassigned, so nothing more of the operation reaches the caller; otherwise its findings
  // are still delivered. The worker is asked to stop (QThread's interruption request): one
  // that sends request after request (SMS-Brana.sk's recipients) makes no further one.
  void Cancel() override;
  // The logout of a gateway without a logout conversation does nothing.
  void Logout() override {}

  // The inputs of the current operation and the findings of the last worker. Written on
  // the user-interface thread only.
  TEngineState State = esNone;
  std::string LoginName;
  std::string Password;
  bool HttpOK = false;  // the request that decides the outcome completed
  int ErrorCode = 0;    // 0: no error number known
  std::string ErrorText;
  bool LoggedIn = false;

  // Copy-backs, run on the user-interface thread while the worker waits. LoginDone and
  // SendDone of a gateway copy its findings and deliver them to its handler; LogoutDone
  // ends the login, and no timer and no handler follow.
  virtual void LoginDone(const TBaseEngineThread&) {}
  virtual void SendDone(const TBaseEngineThread&) {}
  virtual void LogoutDone(const TBaseEngineThread& worker);

 protected:
  // Starts a worker made for this engine for its State and remembers it as the current one:
  // a login after kLoginStartDelayMs, a send or logout after kSendStartDelayMs (none without
  // pacing). Every conversation runs on the worker's own thread, which frees itself when it
  // ends, so the user-interface thread never waits for a service.
  void StartWorker(std::unique_ptr<TBaseEngineThread> worker);
  // Takes HttpOK, ErrorCode, ErrorText and LoggedIn from a worker.
  void CopyCommon(const TBaseEngineThread& worker);
  // Releases the previous result timer and starts a new one (kResultDelayMs, 0 without
  // pacing) whose one tick runs tick.
  void StartResultTimer(std::function<void()> tick);
  virtual void UnassignHandlers() {}

 private:
  const TGatewayFacts& facts_;
  TNetEngine* const net_;
  QPointer<TBaseEngineThread> worker_;
  QTimer* resultTimer_ = nullptr;
};

// The typed middle of a gateway's engine: its result handlers, starting its worker, and
// delivering a result to a handler from the result timer. Engine is the gateway's engine
// class, Worker its TEngineThread; LoginResult and SendResult the handlers' types.
template <class Engine, class Worker, class LoginResult, class SendResult>
class TGatewayEngine : public TBaseEngine {
 public:
  using TLoginResult = LoginResult;
  using TSendResult = SendResult;

  TLoginResult OnLoginResult;
  TSendResult OnSendResult;

 protected:
  TGatewayEngine(const TGatewayFacts& facts, TNetEngine* net) : TBaseEngine(facts, net) {}

  // Sets State and starts a worker that copies the engine's inputs now.
  void Start(TEngineState state) {
    State = state;
    StartWorker(std::make_unique<Worker>(static_cast<Engine&>(*this)));
  }
  // Keeps the credentials and starts a login.
  void StartLogin(const std::string& login, const std::string& password) {
    LoginName = login;
    Password = password;
    Start(esLogin);
  }
  // The worker of a copy-back, as the gateway's own class.
  static const Worker& Findings(const TBaseEngineThread& worker) {
    return static_cast<const Worker&>(worker);
  }
  // Findings, after the common findings were taken (CopyCommon).
  const Worker& TakeCommon(const TBaseEngineThread& worker) {
    CopyCommon(worker);
    return Findings(worker);
  }
  // Calls the handler from the result timer with the engine and these values. The handler is
  // copied first: it may release this engine.
  template <class... Values>
  void DeliverLogin(Values... values) {
    StartResultTimer([this, values...] {
      if (auto handler = OnLoginResult) handler(static_cast<Engine*>(this), values...);
    });
  }
  template <class... Values>
  void DeliverSend(Values... values) {
    StartResultTimer([this, values...] {
      if (auto handler = OnSendResult) handler(static_cast<Engine*>(this), values...);
    });
  }
  void UnassignHandlers() override {
    OnLoginResult = nullptr;
    OnSendResult = nullptr;
  }
};

// Base of every gateway's worker (TEngineThread of each gateway unit). Made on the
// user-interface thread by its engine, which it copies its inputs from.
class TBaseEngineThread : public QThread {
  Q_OBJECT
 public:
  explicit TBaseEngineThread(TBaseEngine& engine);
  ~TBaseEngineThread() override;

  // Sleeps for the start delay, runs the conversation, copies the findings back. Throws nothing.
  void Work();

  unsigned long StartDelay = 0;  // milliseconds; set by the engine that starts the worker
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
  // Hands the findings to the engine's LoginDone, SendDone or LogoutDone by State. A gateway
  // whose logout has nothing to report overrides it.
  virtual void Deliver();

  // The requests of a conversation. Perform makes the request's outcome the reported one
  // (HttpOK, ErrorCode, ErrorText) and returns HttpOK; reply is emptied first, so a failed
  // request leaves it empty. The record stays held, for a next request to follow it
  // (NewGetAfter, NewPostAfter) or for ReleaseRequest. Ask performs it and releases it.
  bool Perform(TNetAction* request, std::string& reply);
  bool Ask(TNetAction* request, std::string& reply);
  // The request, with the account's password and these further values masked in the
  // request log.
  TNetAction* Masked(TNetAction* request, std::initializer_list<std::string> more = {}) const;

  // Runs routine(engine) on the user-interface thread and waits until it has run: a plain
  // call on that thread, else a blocking call through the application object. Does nothing
  // when the engine has been released or the application is closing. Returns whether the
  // routine ran.
  bool CopyBackWith(const std::function<void(TBaseEngine&)>& routine);

 private:
  QPointer<TBaseEngine> engine_;  // read on the user-interface thread only
  QThread* const uiThread_;
};

// Runs the event loop, delivering deferred deletes too, until done() holds or timeoutMs has
// passed; returns done(). For programs and tests that wait on other threads' work.
bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs);
// Workers made and not yet freed, in the whole program.
int LiveWorkerCount();
// Runs the event loop until every worker has ended and been freed, or timeoutMs has passed;
// returns whether none is left. For programs that must not end under a running worker
// (before the HTTP engine is released) and for tests.
bool WaitForWorkers(int timeoutMs);
