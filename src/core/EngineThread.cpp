#include "core/EngineThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QScopeGuard>
#include <atomic>
#include <exception>
#include <mutex>

#include "core/CodePage.h"
#include "core/Config.h"
#include "core/NetEngine.h"
#include "core/ThreadMarks.h"

namespace {

std::atomic<int> liveWorkers{0};
std::atomic<bool> paced{true};

// A fact's UTF-8 text with every "{Key}" replaced by the configuration value Key.
std::string ExpandFactText(std::string_view text) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t open = text.find('{', at);
    const size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) {
      out += Utf8ToCp1250(text.substr(at));
      break;
    }
    out += Utf8ToCp1250(text.substr(at, open - at));
    out += Cfg(std::string(text.substr(open + 1, close - open - 1)));
    at = close + 1;
  }
  return out;
}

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

void SetPacing(bool on) { paced = on; }
bool Pacing() { return paced.load(); }

// ---- engine base ----

TBaseEngine::TBaseEngine(const TGatewayFacts& facts, TNetEngine* net) : facts_(facts), net_(net) {}

TBaseEngine::~TBaseEngine() = default;

std::string TBaseEngine::GetName() const { return Utf8ToCp1250(facts_.Name); }
std::string TBaseEngine::GetDescription() const { return ExpandFactText(facts_.Description); }
std::string TBaseEngine::GetInfo() const { return ExpandFactText(facts_.Info); }
std::string TBaseEngine::GetWebSite() const { return Cfg(facts_.WebSiteKey); }

void TBaseEngine::Cancel() {
  if (facts_.CancelUnassigns) UnassignHandlers();
  // The running request runs to its end; a worker with more to send stops before the next.
  if (worker_) worker_->requestInterruption();
}

void TBaseEngine::LogoutDone(const TBaseEngineThread&) { LoggedIn = false; }

void TBaseEngine::StartWorker(std::unique_ptr<TBaseEngineThread> worker) {
  const bool login = State == esLogin || State == esSecurityCode;
  worker->StartDelay = !Pacing() ? 0 : login ? kLoginStartDelayMs : kSendStartDelayMs;
  worker_ = worker.get();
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
  timer->setInterval(Pacing() ? kResultDelayMs : 0);
  connect(timer, &QTimer::timeout, this, [timer, tick = std::move(tick)] {
    timer->stop();
    tick();
  });
  timer->start();
}

// ---- worker base ----

TBaseEngineThread::TBaseEngineThread(TBaseEngine& engine)
    : State(engine.State),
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

void TBaseEngineThread::Deliver() {
  switch (State) {
    case esLogin:
    case esSecurityCode:
      CopyBackWith([this](TBaseEngine& engine) { engine.LoginDone(*this); });
      break;
    case esSend:
      CopyBackWith([this](TBaseEngine& engine) { engine.SendDone(*this); });
      break;
    case esLogout:
      CopyBackWith([this](TBaseEngine& engine) { engine.LogoutDone(*this); });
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

bool TBaseEngineThread::Perform(TNetAction* request, std::string& reply) {
  reply.clear();
  Net->Perform(request, reply);
  HttpOK = request->Success;
  ErrorCode = request->ErrorCode;
  ErrorText = request->ErrorText;
  return HttpOK;
}

bool TBaseEngineThread::Ask(TNetAction* request, std::string& reply) {
  Perform(request, reply);
  Net->ReleaseRequest(request);
  return HttpOK;
}

TNetAction* TBaseEngineThread::Masked(TNetAction* request,
                                      std::initializer_list<std::string> more) const {
  request->AddSecret(Password);
  for (const std::string& secret : more) request->AddSecret(secret);
  return request;
}

bool TBaseEngineThread::CopyBackWith(const std::function<void(TBaseEngine&)>& routine) {
  bool ran = false;
  auto body = [&] {
    HappensAfter(this);  // the worker's findings, posted below
    const auto handBack = qScopeGuard([this] { HappensBefore(this); });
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
  HappensBefore(this);
  QMetaObject::invokeMethod(app, body, Qt::BlockingQueuedConnection);
  HappensAfter(this);  // what body did on the user-interface thread
  --gate().posting;
  return ran;
}

// ---- waiting ----

int LiveWorkerCount() { return liveWorkers.load(); }

bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Finished workers free themselves through deferred deletes, which a plain
    // processEvents outside an event loop does not deliver.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(1);
  }
  return true;
}

bool WaitForWorkers(int timeoutMs) {
  return RunEventsUntil([] { return liveWorkers.load() == 0; }, timeoutMs);
}
