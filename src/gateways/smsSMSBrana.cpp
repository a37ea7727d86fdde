#include "gateways/smsSMSBrana.h"

#include "core/CodePage.h"
#include "core/Config.h"

namespace smsSMSBrana {

TEngineThread::TEngineThread(TSMSBranaEngine& engine, unsigned long startDelayMs)
    : TBaseEngineThread(engine, startDelayMs), Text(engine.Text), Recipients(engine.Recipients) {}

void TEngineThread::Deliver() {
  switch (State) {
    case esLogin:
      CopyBack(&TSMSBranaEngine::LoginDone);
      break;
    case esSend:
      CopyBack(&TSMSBranaEngine::SendDone);
      break;
    case esLogout:
      CopyBack(&TBaseEngine::LogoutDone);
      break;
    default:
      break;
  }
}

// The API calls come with the SMS-Brana.sk conversation; until then every operation
// reports its initial findings.
void TEngineThread::DoLogin() {}
void TEngineThread::DoSend() {}

}  // namespace smsSMSBrana

TSMSBranaEngine::TSMSBranaEngine(TNetEngine* net) : TBaseEngine(net) {}

std::string TSMSBranaEngine::GetName() const {
  static const std::string text = Utf8ToCp1250("SMS-Brána.sk");
  return text;
}

std::string TSMSBranaEngine::GetDescription() const {
  return "Tento typ konta je nadstavbou nad " + Cfg("SMSBranaDomain") +
         Utf8ToCp1250(" SMS bránou.");
}

std::string TSMSBranaEngine::GetInfo() const {
  return Utf8ToCp1250(
             "S touto službou môžete zasielať SMS do celého sveta. Aktuálna cena jednej SMS do "
             "všetkých slovenských sietí je 0,0358€. Kompletný cenník s cenami za SMS do "
             "ostatných krajín sveta nájdete na stránke ") +
         Cfg("SMSBranaPriceListURL") + ".";
}

std::string TSMSBranaEngine::GetWebSite() const { return Cfg("SMSBranaWebSite"); }

void TSMSBranaEngine::Login(const std::string& login, const std::string& password) {
  SetCredentials(login, password);
  State = esLogin;
  StartWorker(std::make_unique<smsSMSBrana::TEngineThread>(*this, 1), RunOn::OwnThread);
}

void TSMSBranaEngine::SetCredentials(const std::string& login, const std::string& password) {
  LoginName = login;
  Password = password;
}

void TSMSBranaEngine::Send(const std::string& text, const std::vector<std::string>& recipients) {
  Text = text;
  Recipients = recipients;
  State = esSend;
  StartWorker(std::make_unique<smsSMSBrana::TEngineThread>(*this, 500), RunOn::CallingThread);
}

void TSMSBranaEngine::Logout() {
  State = esLogout;
  StartWorker(std::make_unique<smsSMSBrana::TEngineThread>(*this, 500), RunOn::OwnThread);
}

void TSMSBranaEngine::LoginDone(const smsSMSBrana::TEngineThread& worker) {
  CopyCommon(worker);
  Credit = worker.Credit;
  StartResultTimer([this] { LoginTimer(); });
}

void TSMSBranaEngine::SendDone(const smsSMSBrana::TEngineThread& worker) {
  Results = worker.Results;
  StartResultTimer([this] { SendTimer(); });
}

// The handler is copied first: it may release this engine.
void TSMSBranaEngine::LoginTimer() {
  if (auto handler = OnLoginResult) handler(this, HttpOK, ErrorCode, ErrorText, LoggedIn, Credit);
}

void TSMSBranaEngine::SendTimer() {
  if (auto handler = OnSendResult) handler(this, Results);
}
