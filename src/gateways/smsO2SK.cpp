#include "gateways/smsO2SK.h"

#include "core/CodePage.h"
#include "core/Config.h"

namespace smsO2SK {

TEngineThread::TEngineThread(TO2SKEngine& engine, unsigned long startDelayMs)
    : TBaseEngineThread(engine, startDelayMs),
      JarName("O2 SK" + engine.LoginName),
      Text(engine.Text),
      Recipients(engine.Recipients),
      FormTimestamp(engine.FormTimestamp) {}

void TEngineThread::Deliver() {
  switch (State) {
    case esLogin:
      CopyBack(&TO2SKEngine::LoginDone);
      break;
    case esSend:
      CopyBack(&TO2SKEngine::SendDone);
      break;
    default:
      break;  // the logout copies nothing back
  }
}

// The portal's and the authentication service's requests come with the O2 SK conversation;
// until then every operation reports its initial findings.
void TEngineThread::DoLogin() {}
void TEngineThread::DoSend() {}

}  // namespace smsO2SK

TO2SKEngine::TO2SKEngine(TNetEngine* net) : TBaseEngine(net) {}

std::string TO2SKEngine::GetName() const { return "O2 SK"; }

std::string TO2SKEngine::GetDescription() const {
  static const std::string text =
      Utf8ToCp1250("Tento typ konta je nezávislou nadstavbou nad SMS bránou operátora O2 SK.");
  return text;
}

std::string TO2SKEngine::GetInfo() const {
  static const std::string text = Utf8ToCp1250(
      "K používaniu je nutné byť zákazníkom O2 SK a mať predplatený balík eSMS + 50 minút. "
      "Získavate možnosť odoslať neobmedzený počet SMS správ mesačne do sietí slovenských, "
      "českých, poľských, írskych, maďarských, rakúskych a britských operátorov.");
  return text;
}

std::string TO2SKEngine::GetWebSite() const { return Cfg("O2SKWebSite"); }

void TO2SKEngine::Login(const std::string& login, const std::string& password) {
  LoginName = login;
  Password = password;
  FormTimestamp.clear();
  State = esLogin;
  StartWorker(std::make_unique<smsO2SK::TEngineThread>(*this, 1), RunOn::OwnThread);
}

void TO2SKEngine::Send(const std::string& text, const std::vector<std::string>& recipients) {
  Text = text;
  Recipients = recipients;
  State = esSend;
  StartWorker(std::make_unique<smsO2SK::TEngineThread>(*this, 500), RunOn::OwnThread);
}

void TO2SKEngine::Logout() {
  State = esLogout;
  StartWorker(std::make_unique<smsO2SK::TEngineThread>(*this, 500), RunOn::OwnThread);
}

void TO2SKEngine::Cancel() {
  OnLoginResult = nullptr;
  OnSendResult = nullptr;
}

void TO2SKEngine::LoginDone(const smsO2SK::TEngineThread& worker) {
  CopyCommon(worker);
  FormTimestamp = worker.FormTimestamp;
  LoginStatus = worker.LoginStatus;
  StartResultTimer([this] { LoginTimer(); });
}

void TO2SKEngine::SendDone(const smsO2SK::TEngineThread& worker) {
  Results = worker.Results;
  StartResultTimer([this] { SendTimer(); });
}

// The handler is copied first: it may release this engine.
void TO2SKEngine::LoginTimer() {
  if (auto handler = OnLoginResult)
    handler(this, HttpOK, ErrorCode, ErrorText, LoggedIn, LoginStatus);
}

void TO2SKEngine::SendTimer() {
  if (auto handler = OnSendResult) handler(this, Results);
}
