// The worker frame, driven by a tiny engine whose worker "finds" what the test scripts.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>

#include "core/EngineThread.h"
#include "support/TestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

long long MsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// What the scripted worker finds, after working for WorkMs.
struct TScript {
  int WorkMs = 0;
  bool HttpOK = true;
  int ErrorCode = 0;
  std::string ErrorText;
  bool LoggedIn = true;
  bool Throws = false;
};

class TScriptedEngine;

class TScriptedWorker final : public TBaseEngineThread {
 public:
  explicit TScriptedWorker(TScriptedEngine& engine);

  const TScript Script;
  static inline std::atomic<int> ended{0};
  static inline std::atomic<QThread*> lastThread{nullptr};

 private:
  void DoLogin() override { Run(); }
  void DoSend() override { Run(); }
  void DoLogout() override { Run(); }
  void Run() {
    lastThread = QThread::currentThread();
    QThread::msleep(static_cast<unsigned long>(Script.WorkMs));
    if (Script.Throws) throw std::runtime_error("scripted failure");
    HttpOK = Script.HttpOK;
    ErrorCode = Script.ErrorCode;
    ErrorText = Script.ErrorText;
    LoggedIn = Script.LoggedIn;
  }
  void Deliver() override {
    TBaseEngineThread::Deliver();
    ++ended;
  }
};

using TScriptedResult = std::function<void(TScriptedEngine* Sender, bool Success, int ErrorCode,
                                           std::string ErrorText, bool LoggedIn)>;

// The facts of a scripted gateway; cancelUnassigns as Three.ie, Orangeportal and O2 SK.
constexpr TGatewayFacts ScriptedFacts(bool cancelUnassigns) {
  return {.TypeID = TGatewayId(99),
          .Name = "Scripted",
          .Description = "",
          .Info = "",
          .WebSiteKey = "GoSMSWebSite",
          .Color = 0,
          .BackColor = 0,
          .SMSLength = 160,
          .PartLength = 153,
          .LongSMSLength = 459,
          .FlashSMSLength = 0,
          .CanFlash = false,
          .CanLongSMS = true,
          .CanBulk = true,
          .CancelUnassigns = cancelUnassigns};
}
const TGatewayFacts kScriptedFacts[2] = {ScriptedFacts(false), ScriptedFacts(true)};

// A gateway reduced to the frame. cancelDetaches makes it behave like Three.ie,
// Orangeportal and O2 SK, which unassign their handlers on Cancel.
class TScriptedEngine final
    : public TGatewayEngine<TScriptedEngine, TScriptedWorker, TScriptedResult, TScriptedResult> {
 public:
  using TResult = TScriptedResult;

  explicit TScriptedEngine(TScript script, bool cancelDetaches = false)
      : TGatewayEngine(kScriptedFacts[cancelDetaches], nullptr), Script(std::move(script)) {}

  void Login() { Start(esLogin); }
  void Send() { Start(esSend); }

  void LoginDone(const TBaseEngineThread& worker) override {
    Done(worker);
    DeliverLogin(HttpOK, ErrorCode, ErrorText, LoggedIn);
  }
  void SendDone(const TBaseEngineThread& worker) override {
    Done(worker);
    DeliverSend(HttpOK, ErrorCode, ErrorText, LoggedIn);
  }

  TScript Script;
  int CopyBacks = 0;
  Clock::time_point CopyBackAt;
  QThread* CopyBackThread = nullptr;

 private:
  void Done(const TBaseEngineThread& worker) {
    ++CopyBacks;
    CopyBackAt = Clock::now();
    CopyBackThread = QThread::currentThread();
    CopyCommon(worker);
  }
};

TScriptedWorker::TScriptedWorker(TScriptedEngine& engine)
    : TBaseEngineThread(engine), Script(engine.Script) {}

// Records every call of a handler; never looks at the engine after the call.
struct TCalls {
  int count = 0;
  Clock::time_point at;
  bool success = false;
  int errorCode = 0;
  std::string errorText;
  bool loggedIn = false;
  TScriptedEngine* sender = nullptr;

  TScriptedEngine::TResult Handler() {
    return [this](TScriptedEngine* s, bool ok, int code, std::string text, bool in) {
      ++count;
      at = Clock::now();
      sender = s;
      success = ok;
      errorCode = code;
      errorText = std::move(text);
      loggedIn = in;
    };
  }
};

// Lets the event loop run for a while, so that a late or second call would show.
void Settle(int ms) {
  WaitFor([] { return false; }, ms);
}

class EngineFrame : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_TRUE(WaitForWorkers(5000)) << "a worker did not end"; }
};

TEST_F(EngineFrame, HandlerRunsOnceFromTheTimerAtLeast100msAfterTheCopyBack) {
  auto engine = std::make_shared<TScriptedEngine>(TScript{.WorkMs = 30,
                                                          .HttpOK = false,
                                                          .ErrorCode = 10061,
                                                          .ErrorText = "refused",
                                                          .LoggedIn = false});
  TCalls calls;
  engine->OnLoginResult = calls.Handler();
  engine->Login();
  EXPECT_EQ(engine->State, esLogin);

  ASSERT_TRUE(WaitFor([&] { return calls.count > 0; }));
  Settle(300);
  EXPECT_EQ(calls.count, 1);
  EXPECT_EQ(engine->CopyBacks, 1);
  EXPECT_GE(MsBetween(engine->CopyBackAt, calls.at), 100);
  EXPECT_EQ(engine->CopyBackThread, QCoreApplication::instance()->thread());
  EXPECT_NE(TScriptedWorker::lastThread.load(), QCoreApplication::instance()->thread());
  EXPECT_EQ(calls.sender, engine.get());
  EXPECT_FALSE(calls.success);
  EXPECT_EQ(calls.errorCode, 10061);
  EXPECT_EQ(calls.errorText, "refused");
  EXPECT_FALSE(calls.loggedIn);
  EXPECT_FALSE(engine->ResultTimer()->isActive());

  // The worker frees itself once it has ended.
  EXPECT_TRUE(WaitForWorkers(2000));
  EXPECT_EQ(LiveWorkerCount(), 0);
  EXPECT_EQ(engine->CurrentWorker(), nullptr);
}

TEST_F(EngineFrame, UnassignedHandlerIsNotCalled) {
  auto engine = std::make_shared<TScriptedEngine>(TScript{.ErrorText = "found"});
  TCalls sendCalls;
  engine->OnSendResult = sendCalls.Handler();  // the login handler stays empty
  engine->Login();
  ASSERT_TRUE(WaitFor([&] { return engine->CopyBacks == 1; }));
  ASSERT_TRUE(WaitFor([&] { return !engine->ResultTimer()->isActive(); }));
  Settle(200);
  EXPECT_EQ(engine->ErrorText, "found") << "the findings are still copied back";
  EXPECT_EQ(sendCalls.count, 0);
}

// Also the sends that the services' own programs ran on the user-interface thread: Send
// returns at once, the thread keeps turning, and the handler follows the copy-back as always.
TEST_F(EngineFrame, SendRunsOnAWorkerAndDeliversThroughTheTimer) {
  auto engine = std::make_shared<TScriptedEngine>(TScript{.WorkMs = 50, .ErrorText = "sent"});
  TCalls calls;
  engine->OnSendResult = calls.Handler();

  const auto started = Clock::now();
  engine->Send();
  EXPECT_LT(MsBetween(started, Clock::now()), 400) << "Send does not wait for the worker";
  EXPECT_EQ(engine->CopyBacks, 0);
  int ticks = 0;
  QTimer ticking;
  QObject::connect(&ticking, &QTimer::timeout, [&] { ++ticks; });
  ticking.start(20);

  ASSERT_TRUE(WaitFor([&] { return calls.count > 0; }));
  Settle(200);
  EXPECT_NE(TScriptedWorker::lastThread.load(), QThread::currentThread());
  EXPECT_GT(ticks, 10) << "the user-interface thread turned during the send";
  EXPECT_EQ(engine->CopyBackThread, QThread::currentThread());
  EXPECT_EQ(calls.count, 1);
  EXPECT_GE(MsBetween(started, engine->CopyBackAt), 550) << "the start delay and the work";
  EXPECT_GE(MsBetween(engine->CopyBackAt, calls.at), 100);
  EXPECT_EQ(calls.errorText, "sent");
}

TEST_F(EngineFrame, ReleasedEngineReceivesNothingAndCrashesNothing) {
  struct Case {
    const char* when;
    bool afterCopyBack;  // else: while the request runs
  };
  for (const Case& c : {Case{"during the request", false}, Case{"before the timer ticks", true}}) {
    SCOPED_TRACE(c.when);
    auto engine = std::make_shared<TScriptedEngine>(TScript{.WorkMs = 200});
    TCalls calls;
    engine->OnLoginResult = calls.Handler();
    const int endedBefore = TScriptedWorker::ended;
    TScriptedWorker::lastThread = nullptr;
    engine->Login();
    if (c.afterCopyBack)
      ASSERT_TRUE(WaitFor([&] { return engine->CopyBacks == 1; }));
    else
      ASSERT_TRUE(WaitFor([&] { return TScriptedWorker::lastThread.load() != nullptr; }));
    engine.reset();

    EXPECT_TRUE(WaitForWorkers(3000));
    EXPECT_EQ(TScriptedWorker::ended, endedBefore + 1);
    Settle(300);
    EXPECT_EQ(calls.count, 0);
  }
}

TEST_F(EngineFrame, CancelUnassignsTheHandlersOnlyWhereTheGatewaySaysSo) {
  for (const bool detaches : {true, false}) {
    SCOPED_TRACE(detaches ? "Three.ie-like" : "Telekom-like");
    auto engine = std::make_shared<TScriptedEngine>(TScript{.WorkMs = 150}, detaches);
    TCalls calls;
    engine->OnLoginResult = calls.Handler();
    engine->OnSendResult = calls.Handler();
    engine->Login();
    Settle(30);
    engine->Cancel();

    ASSERT_TRUE(WaitFor([&] { return engine->CopyBacks == 1; }))
        << "a cancelled request still runs to its end";
    ASSERT_TRUE(WaitFor([&] { return !engine->ResultTimer()->isActive(); }));
    Settle(100);
    EXPECT_EQ(calls.count, detaches ? 0 : 1);
    EXPECT_EQ(static_cast<bool>(engine->OnLoginResult), !detaches);
  }
}

TEST_F(EngineFrame, HandlerMayStartTheNextSendOrReleaseTheEngine) {
  // A login handler that sends on the calling thread: the send's copy-back replaces the
  // timer whose tick is running.
  auto engine = std::make_shared<TScriptedEngine>(TScript{});
  TCalls sendCalls;
  int loginCalls = 0;
  engine->OnLoginResult = [&](TScriptedEngine* sender, bool, int, std::string, bool) {
    ++loginCalls;
    sender->Send();
  };
  engine->OnSendResult = sendCalls.Handler();
  engine->Login();
  ASSERT_TRUE(WaitFor([&] { return sendCalls.count > 0; }));
  Settle(200);
  EXPECT_EQ(loginCalls, 1);
  EXPECT_EQ(sendCalls.count, 1);
  EXPECT_EQ(engine->CopyBacks, 2);

  // A handler that releases the engine it was called by.
  TCalls calls;
  engine = std::make_shared<TScriptedEngine>(TScript{});
  engine->OnSendResult = [&](TScriptedEngine* s, bool ok, int code, std::string text, bool in) {
    calls.Handler()(s, ok, code, std::move(text), in);
    engine.reset();
  };
  engine->Send();
  ASSERT_TRUE(WaitFor([&] { return calls.count > 0; }));
  Settle(100);
  EXPECT_FALSE(engine);
  EXPECT_EQ(calls.count, 1);
}

TEST_F(EngineFrame, FailureInsideTheWorkerIsDeliveredAsAValue) {
  auto engine = std::make_shared<TScriptedEngine>(TScript{.Throws = true});
  TCalls calls;
  engine->OnLoginResult = calls.Handler();
  engine->Login();
  ASSERT_TRUE(WaitFor([&] { return calls.count > 0; }));
  EXPECT_FALSE(calls.success);
  EXPECT_EQ(calls.errorText, "scripted failure");
  EXPECT_FALSE(calls.loggedIn);
}

TEST_F(EngineFrame, WaitForWorkersWaitsUntilEveryWorkerHasEnded) {
  auto a = std::make_shared<TScriptedEngine>(TScript{.WorkMs = 300});
  auto b = std::make_shared<TScriptedEngine>(TScript{.WorkMs = 100});
  a->Login();
  b->Login();
  EXPECT_EQ(LiveWorkerCount(), 2);
  EXPECT_FALSE(WaitForWorkers(50));
  EXPECT_TRUE(WaitForWorkers(3000));
  EXPECT_EQ(LiveWorkerCount(), 0);
  EXPECT_EQ(a->CopyBacks, 1);
  EXPECT_EQ(b->CopyBacks, 1);
}

// The application object ends while workers still run: one is inside its request, one is
// already waiting for its copy-back. Neither may crash, hang or deliver.
TEST(EngineFrameExit, ApplicationEndsWhileWorkersRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto busy = std::make_shared<TScriptedEngine>(TScript{.WorkMs = 300});
        auto waiting = std::make_shared<TScriptedEngine>(TScript{.WorkMs = 0});
        TCalls calls;
        busy->OnLoginResult = calls.Handler();
        waiting->OnLoginResult = calls.Handler();
        busy->Login();
        waiting->Login();
        QThread::msleep(100);  // no events: the second worker now waits for its copy-back
        QCoreApplication::instance()->~QCoreApplication();
        for (int i = 0; i < 300 && TScriptedWorker::ended < 2; ++i) QThread::msleep(10);
        const bool clean =
            TScriptedWorker::ended == 2 && busy->CopyBacks == 0 && waiting->CopyBacks == 0;
        _exit(clean ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
