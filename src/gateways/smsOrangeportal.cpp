#include "gateways/smsOrangeportal.h"

#include "core/CodePage.h"
#include "core/Config.h"

namespace smsOrangeportal {
TEngineThread::TEngineThread(TOrangeEngine& engine, unsigned long startDelayMs)
    : TBaseEngineThread(engine, startDelayMs),
      Text(engine.Text),
      Flash(engine.Flash),
      PrepaidForm(engine.PrepaidForm),
      Recipients(RecipientNumbers(engine.Recipients)) {}

void TEngineThread::Deliver() {
  switch (State) {
    case esLogin:
      CopyBack(&TOrangeEngine::LoginDone);
      break;
    case esSend:
      CopyBack(&TOrangeEngine::SendDone);
      break;
    case esLogout:
      CopyBack(&TBaseEngine::LogoutDone);
      break;
    default:
      break;
  }
}

// The portal's requests come with the Orangeportal conversation; until then every
// operation reports its initial findings.
void TEngineThread::DoLogin() {}
void TEngineThread::DoSend() {}
void TEngineThread::DoLogout() {}

}  // namespace smsOrangeportal

TOrangeEngine::TOrangeEngine(TNetEngine* net) : TBaseEngine(net) {}

std::string TOrangeEngine::GetName() const { return "Orangeportal"; }

std::string TOrangeEngine::GetDescription() const {
  static const std::string text =
      Utf8ToCp1250("Tento typ konta je nezávislou nadstavbou nad Orangeportal SMS bránou.");
  return text;
}

std::string TOrangeEngine::GetInfo() const {
  static const std::string text = Utf8ToCp1250(
      "- V bezplatnej verzii získavate 10 SMS správ mesačne zadarmo do siete Orange SK.\r\n"
      "- V prípade aktívnej služby Orangemail je možné odoslať až 50 bezplatných SMS na čísla "
      "v sieti Orange. Po vyčerpaní predplatených správ je poplatok za zaslanie SMS správy na "
      "čísla v sieti Orange Slovensko 0,0597€, cena za odoslanie SMS správy do ostatných "
      "sietí v SR je 0,0996€ a SMS do zahraničných sietí stojí 0,1394€.");
  return text;
}

std::string TOrangeEngine::GetWebSite() const { return Cfg("OrangePortalWebSite"); }

void TOrangeEngine::Login(const std::string& login, const std::string& password) {
  LoginName = login;
  Password = password;
  State = esLogin;
  StartWorker(std::make_unique<smsOrangeportal::TEngineThread>(*this, 1), RunOn::OwnThread);
}

void TOrangeEngine::Send(const std::string& text, const std::vector<std::string>& recipients,
                         bool flash, bool prepaidForm) {
  if (recipients.empty()) return;
  Text = text;
  Flash = flash;
  PrepaidForm = prepaidForm;
  Recipients.clear();
  for (const std::string& number : recipients) Recipients.push_back({number, TMsgResult{}});
  State = esSend;
  StartWorker(std::make_unique<smsOrangeportal::TEngineThread>(*this, 500), RunOn::OwnThread);
}

void TOrangeEngine::Logout() {
  State = esLogout;
  StartWorker(std::make_unique<smsOrangeportal::TEngineThread>(*this, 500), RunOn::OwnThread);
}

void TOrangeEngine::Cancel() {
  OnLoginResult = nullptr;
  OnSendResult = nullptr;
}

void TOrangeEngine::LoginDone(const smsOrangeportal::TEngineThread& worker) {
  CopyCommon(worker);
  Remaining = worker.Remaining;
  UsageText = worker.UsageText;
  StartResultTimer([this] { LoginTimer(); });
}

void TOrangeEngine::SendDone(const smsOrangeportal::TEngineThread& worker) {
  CopyCommon(worker);
  SendStatus = worker.SendStatus;
  StartResultTimer([this] { SendTimer(); });
}

// The handler is copied first: it may release this engine.
void TOrangeEngine::LoginTimer() {
  if (auto handler = OnLoginResult)
    handler(this, HttpOK, ErrorCode, ErrorText, LoggedIn, Remaining, UsageText);
}

void TOrangeEngine::SendTimer() {
  if (auto handler = OnSendResult)
    handler(this, HttpOK, ErrorCode, ErrorText, Recipients, SendStatus);
}
