#include "gateways/smsFishText.h"

#include "core/CodePage.h"
#include "core/Config.h"

namespace smsFishText {

TEngineThread::TEngineThread(TFishTextEngine& engine, unsigned long startDelayMs)
    : TBaseEngineThread(engine, startDelayMs), Text(engine.Text), Recipients(engine.Recipients) {}

void TEngineThread::Deliver() {
  switch (State) {
    case esLogin:
      CopyBack(&TFishTextEngine::LoginDone);
      break;
    case esSend:
      CopyBack(&TFishTextEngine::SendDone);
      break;
    case esLogout:
      CopyBack(&TBaseEngine::LogoutDone);
      break;
    default:
      break;
  }
}

// The service's requests come with the FishText.com conversation; until then every
// operation reports its initial findings.
void TEngineThread::DoLogin() {}
void TEngineThread::DoSend() {}

}  // namespace smsFishText

TFishTextEngine::TFishTextEngine(TNetEngine* net) : TBaseEngine(net) {}

std::string TFishTextEngine::GetName() const { return "FishText.com"; }

std::string TFishTextEngine::GetDescription() const {
  return "Tento typ konta je nadstavbou nad " + Cfg("FishTextDomain") +
         Utf8ToCp1250(" SMS bránou.");
}

std::string TFishTextEngine::GetInfo() const {
  return Utf8ToCp1250(
             "S touto službou môžete zasielať SMS do celého sveta. Aktuálna cena jednej SMS do "
             "všetkých slovenských sietí je 0,02€. Kompletný cenník s cenami za SMS do "
             "ostatných krajín sveta nájdete na stránke ") +
         Cfg("FishTextPriceListURL") + ".";
}

std::string TFishTextEngine::GetWebSite() const { return Cfg("FishTextWebSite"); }

void TFishTextEngine::Login(const std::string& login, const std::string& password) {
  LoginName = login;
  Password = password;
  State = esLogin;
  StartWorker(std::make_unique<smsFishText::TEngineThread>(*this, 1), RunOn::OwnThread);
}

void TFishTextEngine::Send(const std::string& text, const std::vector<std::string>& recipients) {
  Text = text;
  Recipients = recipients;
  State = esSend;
  StartWorker(std::make_unique<smsFishText::TEngineThread>(*this, 500), RunOn::CallingThread);
}

void TFishTextEngine::Logout() {
  State = esLogout;
  StartWorker(std::make_unique<smsFishText::TEngineThread>(*this, 500), RunOn::OwnThread);
}

void TFishTextEngine::LoginDone(const smsFishText::TEngineThread& worker) {
  CopyCommon(worker);
  Credit = worker.Credit;
  StartResultTimer([this] { LoginTimer(); });
}

void TFishTextEngine::SendDone(const smsFishText::TEngineThread& worker) {
  CopyCommon(worker);
  SendStatus = worker.SendStatus;
  Credit = worker.Credit;
  StartResultTimer([this] { SendTimer(); });
}

// The handler is copied first: it may release this engine.
void TFishTextEngine::LoginTimer() {
  if (auto handler = OnLoginResult) handler(this, HttpOK, ErrorCode, ErrorText, LoggedIn, Credit);
}

void TFishTextEngine::SendTimer() {
  if (auto handler = OnSendResult) handler(this, HttpOK, ErrorCode, ErrorText, SendStatus, Credit);
}
