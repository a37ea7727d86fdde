#include "gateways/smsGoSMS.h"

#include "core/CodePage.h"
#include "core/Config.h"

namespace smsGoSMS {

TEngineThread::TEngineThread(TGoSMSEngine& engine, unsigned long startDelayMs)
    : TBaseEngineThread(engine, startDelayMs),
      ForSending(engine.ForSending),
      Text(engine.Text),
      Recipients(engine.Recipients),
      LoginToken(engine.LoginToken) {}

void TEngineThread::Execute() {
  switch (State) {
    case esLogin: DoLogin(); break;
    case esSend: DoSend(); break;
    default: break;
  }
}

void TEngineThread::Deliver() {
  switch (State) {
    case esLogin: CopyBack(&TGoSMSEngine::LoginDone); break;
    case esSend: CopyBack(&TGoSMSEngine::SendDone); break;
    default: break;
  }
}

// The token and credit requests come with the GoSMS.sk conversation; until then a login
// reports the initial findings (request not completed).
void TEngineThread::DoLogin() {}

// The send request comes with the GoSMS.sk conversation; until then a send reports the
// initial findings (request not completed, status ssFailed).
void TEngineThread::DoSend() {}

}  // namespace smsGoSMS

TGoSMSEngine::TGoSMSEngine(TNetEngine* net) : TBaseEngine(net) {}

std::string TGoSMSEngine::GetName() const { return "GoSMS.sk"; }

std::string TGoSMSEngine::GetDescription() const {
  static const std::string text =
      Utf8ToCp1250("Tento typ konta je nezávislou nadstavbou nad GoSMS.sk SMS bránou.");
  return text;
}

std::string TGoSMSEngine::GetInfo() const {
  static const std::string text = Utf8ToCp1250(
      "S touto službou môžete zasielať SMS do celého sveta. Aktuálna cena jednej SMS je "
      "0,058 € do sietí s medzinárodnou predvoľbou +421, +420 a 0,089 € do ostatných sietí "
      "sveta.");
  return text;
}

std::string TGoSMSEngine::GetWebSite() const { return Cfg("GoSMSWebSite"); }

void TGoSMSEngine::Login(const std::string& login, const std::string& password,
                         bool forSending) {
  LoginName = login;
  Password = password;
  ForSending = forSending;
  State = esLogin;
  StartWorker(std::make_unique<smsGoSMS::TEngineThread>(*this, 1), RunOn::OwnThread);
}

void TGoSMSEngine::Send(const std::string& text, const std::vector<std::string>& recipients) {
  Text = text;
  Recipients = recipients;
  State = esSend;
  StartWorker(std::make_unique<smsGoSMS::TEngineThread>(*this, 500), RunOn::CallingThread);
}

void TGoSMSEngine::LoginDone(const smsGoSMS::TEngineThread& worker) {
  CopyCommon(worker);
  LoginToken = worker.LoginToken;
  Credit = worker.Credit;
  StartResultTimer([this] { LoginTimer(); });
}

void TGoSMSEngine::SendDone(const smsGoSMS::TEngineThread& worker) {
  CopyCommon(worker);
  SendStatus = worker.SendStatus;
  Credit = worker.Credit;
  Price = worker.Price;
  StartResultTimer([this] { SendTimer(); });
}

// The handler is copied first: it may release this engine.
void TGoSMSEngine::LoginTimer() {
  if (auto handler = OnLoginResult) handler(this, HttpOK, ErrorCode, ErrorText, LoggedIn, Credit);
}

void TGoSMSEngine::SendTimer() {
  if (auto handler = OnSendResult)
    handler(this, HttpOK, ErrorCode, ErrorText, SendStatus, Credit, Price);
}
