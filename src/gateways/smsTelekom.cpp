#include "gateways/smsTelekom.h"

#include "core/CodePage.h"
#include "core/Config.h"

namespace smsTelekom {
TEngineThread::TEngineThread(TTelekomEngine& engine, unsigned long startDelayMs)
    : TBaseEngineThread(engine, startDelayMs),
      Text(engine.Text),
      Flash(engine.Flash),
      Archive(engine.Archive),
      DeliveryReport(engine.DeliveryReport),
      Recipients(RecipientNumbers(engine.Recipients)) {}

void TEngineThread::Deliver() {
  switch (State) {
    case esLogin:
      CopyBack(&TTelekomEngine::LoginDone);
      break;
    case esSend:
      CopyBack(&TTelekomEngine::SendDone);
      break;
    case esLogout:
      CopyBack(&TBaseEngine::LogoutDone);
      break;
    default:
      break;
  }
}

// The portal's requests come with the Telekom conversation; until then every operation
// reports its initial findings.
void TEngineThread::DoLogin() {}
void TEngineThread::DoSend() {}
void TEngineThread::DoLogout() {}

}  // namespace smsTelekom

TTelekomEngine::TTelekomEngine(TNetEngine* net) : TBaseEngine(net) {}

std::string TTelekomEngine::GetName() const { return "Telekom"; }

std::string TTelekomEngine::GetDescription() const {
  static const std::string text =
      Utf8ToCp1250("Tento typ konta je nezávislou nadstavbou nad Telekom sms bránou");
  return text;
}

std::string TTelekomEngine::GetInfo() const {
  return Utf8ToCp1250("K používaniu je nutné mať zriadené konto na ") + Cfg("TelekomDomain") +
         Utf8ToCp1250(" a zakúpené kredity TZK (čo môžu iba zákazníci Telekom SK)");
}

std::string TTelekomEngine::GetWebSite() const { return Cfg("TelekomWebSite"); }

void TTelekomEngine::Login(const std::string& login, const std::string& password) {
  LoginName = login;
  Password = password;
  State = esLogin;
  StartWorker(std::make_unique<smsTelekom::TEngineThread>(*this, 1), RunOn::OwnThread);
}

void TTelekomEngine::Send(const std::string& text, const std::vector<std::string>& recipients,
                          bool flash, bool archive, bool deliveryReport) {
  if (recipients.empty()) return;
  Text = text;
  Flash = flash;
  Archive = archive;
  DeliveryReport = deliveryReport;
  Recipients.clear();
  for (const std::string& number : recipients) Recipients.push_back({number, TMsgResult{}});
  State = esSend;
  StartWorker(std::make_unique<smsTelekom::TEngineThread>(*this, 500), RunOn::CallingThread);
}

void TTelekomEngine::Logout() {
  State = esLogout;
  StartWorker(std::make_unique<smsTelekom::TEngineThread>(*this, 500), RunOn::OwnThread);
}

void TTelekomEngine::LoginDone(const smsTelekom::TEngineThread& worker) {
  CopyCommon(worker);
  Credit = worker.Credit;
  StartResultTimer([this] { LoginTimer(); });
}

void TTelekomEngine::SendDone(const smsTelekom::TEngineThread& worker) {
  CopyCommon(worker);
  Sent = worker.Sent;
  Saved = worker.Saved;
  Credit = worker.Credit;
  StartResultTimer([this] { SendTimer(); });
}

// The handler is copied first: it may release this engine.
void TTelekomEngine::LoginTimer() {
  if (auto handler = OnLoginResult) handler(this, HttpOK, ErrorCode, ErrorText, LoggedIn, Credit);
}

void TTelekomEngine::SendTimer() {
  if (auto handler = OnSendResult) handler(this, HttpOK, ErrorCode, ErrorText, Sent, Saved, Credit);
}
