#include "gateways/smsThree.h"

#include "core/CodePage.h"
#include "core/Config.h"
#include "core/Platform.h"

namespace smsThree {

std::string& ThreeSID() {
  static std::string sid;
  return sid;
}

TEngineThread::TEngineThread(TThreeEngine& engine, unsigned long startDelayMs)
    : TBaseEngineThread(engine, startDelayMs),
      RequestName("Three.ie" + engine.LoginName),
      Text(engine.Text),
      Recipients(engine.Recipients),
      VerificationCode(engine.VerificationCode),
      SID(ThreeSID()) {}

void TEngineThread::Deliver() {
  switch (State) {
    case esLogin:
    case esSecurityCode:
      if (SecurityCodeWanted)
        CopyBack(&TThreeEngine::AskSecurityCode);
      else
        CopyBack(&TThreeEngine::LoginDone);
      break;
    case esSend:
      CopyBack(&TThreeEngine::SendDone);
      break;
    case esLogout:
      CopyBack(&TBaseEngine::LogoutDone);
      break;
    default:
      break;
  }
}

// The operator's requests come with the Three.ie conversation; until then every operation
// reports its initial findings.
void TEngineThread::DoLogin() {}
void TEngineThread::DoSend() {}
void TEngineThread::DoLogout() {}

}  // namespace smsThree

TThreeEngine::TThreeEngine(TNetEngine* net) : TBaseEngine(net) {}

std::string TThreeEngine::GetName() const { return "Three.ie"; }

std::string TThreeEngine::GetDescription() const {
  static const std::string text = Utf8ToCp1250(
      "Tento typ konta je nezávislou nadstavbou nad SMS bránou Írskeho operátora Three.");
  return text;
}

std::string TThreeEngine::GetInfo() const {
  return Utf8ToCp1250(
             "K používaniu je nutné byť zákazníkom Three a mať overené telefónne čislo k "
             "registrovanému kontu na ") +
         Cfg("ThreeDomain") +
         Utf8ToCp1250(
             ". Získavate možnosť odoslať 500 správ mesačne skoro do celého sveta vrátane "
             "Slovenska.");
}

std::string TThreeEngine::GetWebSite() const { return Cfg("ThreeWebSite"); }

void TThreeEngine::Login(const std::string& login, const std::string& password) {
  LoginName = login;
  Password = password;
  State = esLogin;
  StartWorker(std::make_unique<smsThree::TEngineThread>(*this, 1), RunOn::OwnThread);
}

void TThreeEngine::Send(const std::string& text, const std::vector<std::string>& recipients) {
  Text = text;
  Recipients = recipients;
  State = esSend;
  StartWorker(std::make_unique<smsThree::TEngineThread>(*this, 500), RunOn::OwnThread);
}

void TThreeEngine::Logout() {
  State = esLogout;
  StartWorker(std::make_unique<smsThree::TEngineThread>(*this, 500), RunOn::OwnThread);
}

void TThreeEngine::Cancel() {
  OnLoginResult = nullptr;
  OnSendResult = nullptr;
}

void TThreeEngine::TakeSID(const smsThree::TEngineThread& worker) {
  if (!worker.FoundSID.empty()) smsThree::ThreeSID() = worker.FoundSID;
}

void TThreeEngine::LoginDone(const smsThree::TEngineThread& worker) {
  TakeSID(worker);
  if (State == esSecurityCode) State = esLogin;  // the code has been submitted
  CopyCommon(worker);
  Remaining = worker.Remaining;
  StartResultTimer([this] { LoginTimer(); });
}

void TThreeEngine::SendDone(const smsThree::TEngineThread& worker) {
  CopyCommon(worker);
  SendStatus = worker.SendStatus;
  Remaining = worker.Remaining;
  StartResultTimer([this] { SendTimer(); });
}

void TThreeEngine::AskSecurityCode(const smsThree::TEngineThread& worker) {
  TakeSID(worker);
  const QPointer<TThreeEngine> alive(this);
  std::string code;
  if (!platform::dialogs().inputBox(Utf8ToCp1250("Zadajte overovací SMS kód (Security code)"),
                                    Utf8ToCp1250("SMS kód:"), code))
    code.clear();      // a cancelled box submits an empty code
  if (!alive) return;  // released while the box was open
  VerificationCode = code;
  State = esSecurityCode;
  StartWorker(std::make_unique<smsThree::TEngineThread>(*this, 1), RunOn::OwnThread);
}

// The handler is copied first: it may release this engine.
void TThreeEngine::LoginTimer() {
  if (auto handler = OnLoginResult)
    handler(this, HttpOK, ErrorCode, ErrorText, LoggedIn, Remaining);
}

void TThreeEngine::SendTimer() {
  if (auto handler = OnSendResult)
    handler(this, HttpOK, ErrorCode, ErrorText, SendStatus, Remaining);
}
