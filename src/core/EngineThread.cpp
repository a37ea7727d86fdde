#include "core/EngineThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <atomic>
#include <exception>
#include <mutex>

#include "core/CodePage.h"

namespace {

constexpr int kResultDelayMs = 100;

std::atomic<int> liveWorkers{0};

// Guards the copy-backs of worker threads against the end of the application object:
// once it is closing no worker posts to it, and every copy-back already posted is run
// (as a no-op) so that no worker is left waiting on a released application.
struct CopyBackGate {
  std::mutex mutex;
  bool closing = false;  // written under mutex, on the user-interface thread only
  std::atomic<int> posting{0};
};

CopyBackGate& gate() {
  static auto* g = new CopyBackGate;  // outlives every worker, also at process exit
  return *g;
}

// Runs from the application object's destructor.
void CloseCopyBacks() {
  CopyBackGate& g = gate();
  {
    std::lock_guard lock(g.mutex);
    g.closing = true;
  }
  while (g.posting.load() > 0) {
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    QThread::yieldCurrentThread();
  }
}

void InstallGateOnce() {
  static std::once_flag once;
  std::call_once(once, [] { qAddPostRoutine(CloseCopyBacks); });
}

}  // namespace

// ---- engine base ----

TBaseEngine::TBaseEngine(TNetEngine* net) : net_(net) {}

TBaseEngine::~TBaseEngine() = default;

void TBaseEngine::LogoutDone(const TBaseEngineThread&) { LoggedIn = false; }

void TBaseEngine::StartWorker(std::unique_ptr<TBaseEngineThread> worker, RunOn where) {
  worker_ = worker.get();
  if (where == RunOn::CallingThread) {
    worker->Work();
    return;
  }
  TBaseEngineThread* running = worker.release();
  connect(running, &QThread::finished, running, &QObject::deleteLater);
  running->start();
}

void TBaseEngine::CopyCommon(const TBaseEngineThread& worker) {
  HttpOK = worker.HttpOK;
  ErrorCode = worker.ErrorCode;
  ErrorText = worker.ErrorText;
  LoggedIn = worker.LoggedIn;
}

void TBaseEngine::StartResultTimer(std::function<void()> tick) {
  // The previous timer may be the one whose tick is running now (a handler that starts a
  // send on this thread): stop it and let the event loop free it.
  if (resultTimer_) {
    resultTimer_->stop();
    resultTimer_->deleteLater();
  }
  auto* timer = new QTimer(this);
  resultTimer_ = timer;
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire a few ms early
  timer->setInterval(kResultDelayMs);
  connect(timer, &QTimer::timeout, this, [timer, tick = std::move(tick)] {
    timer->stop();
    tick();
  });
  timer->start();
}

// ---- worker base ----

TBaseEngineThread::TBaseEngineThread(TBaseEngine& engine, unsigned long startDelayMs)
    : StartDelay(startDelayMs),
      State(engine.State),
      LoginName(engine.LoginName),
      Password(engine.Password),
      Net(engine.Net()),
      engine_(&engine),
      uiThread_(QThread::currentThread()) {
  InstallGateOnce();
  ++liveWorkers;
}

TBaseEngineThread::~TBaseEngineThread() { --liveWorkers; }

void TBaseEngineThread::run() { Work(); }

void TBaseEngineThread::Execute() {
  switch (State) {
    case esLogin:
    case esSecurityCode:
      DoLogin();
      break;
    case esSend:
      DoSend();
      break;
    case esLogout:
      DoLogout();
      break;
    case esNone:
      break;
  }
}

void TBaseEngineThread::Work() {
  if (StartDelay > 0) QThread::msleep(StartDelay);
  try {
    Execute();
  } catch (const std::exception& e) {
    HttpOK = false;
    ErrorText = e.what();
  } catch (...) {
    HttpOK = false;
    ErrorText = Utf8ToCp1250("Neznáma chyba.");
  }
  try {
    Deliver();
  } catch (...) {
    // A copy-back that cannot be made is dropped like one for a released engine.
  }
}

bool TBaseEngineThread::CopyBackWith(const std::function<void(TBaseEngine&)>& routine) {
  bool ran = false;
  auto body = [&] {
    if (gate().closing) return;
    TBaseEngine* engine = engine_.data();
    if (!engine) return;  // released: the findings are dropped
    try {
      routine(*engine);
      ran = true;
    } catch (...) {
    }
  };
  if (QThread::currentThread() == uiThread_) {
    body();
    return ran;
  }
  QCoreApplication* app = nullptr;
  {
    CopyBackGate& g = gate();
    std::lock_guard lock(g.mutex);
    app = g.closing ? nullptr : QCoreApplication::instance();
    if (!app) return false;
    ++g.posting;
  }
  // The application object lives for the whole run; the engine may not, so it is looked
  // at only inside body, on the user-interface thread.
  QMetaObject::invokeMethod(app, body, Qt::BlockingQueuedConnection);
  --gate().posting;
  return ran;
}

// ---- waiting ----

int LiveWorkerCount() { return liveWorkers.load(); }

bool WaitForWorkers(int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (liveWorkers.load() > 0) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Finished workers free themselves through deferred deletes, which a plain
    // processEvents outside an event loop does not deliver.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(1);
  }
  return true;
}
