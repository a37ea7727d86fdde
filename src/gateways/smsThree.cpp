#include "gateways/smsThree.h"

#include "core/CodePage.h"
#include "core/Config.h"
#include "core/Platform.h"

namespace smsThree {

const TGatewayFacts kFacts = {
    .TypeID = gwThree,
    .Name = "Three.ie",
    .Description =
        "Tento typ konta je nezávislou nadstavbou nad SMS bránou Írskeho operátora Three.",
    .Info =
        "K používaniu je nutné byť zákazníkom Three a mať overené telefónne čislo k registrovanému "
        "kontu na {ThreeDomain}. Získavate možnosť odoslať 500 správ mesačne skoro do celého sveta "
        "vrátane Slovenska.",
    .WebSiteKey = "ThreeWebSite",
    .Color = 6684672,       // 660000
    .BackColor = 16771818,  // FFEAEA
    .SMSLength = 160,
    .PartLength = 153,
    .LongSMSLength = 1000,
    .FlashSMSLength = 0,
    .CanFlash = false,
    .CanLongSMS = true,
    .CanBulk = true,
    .SendOnCallingThread = false,
    .CancelUnassigns = true,
};

std::string& ThreeSID() {
  static std::string sid;
  return sid;
}

TEngineThread::TEngineThread(TThreeEngine& engine)
    : TBaseEngineThread(engine),
      RequestName("Three.ie" + engine.LoginName),
      Text(engine.Text),
      Recipients(engine.Recipients),
      VerificationCode(engine.VerificationCode),
      SID(ThreeSID()) {}

// A login for which the operator sent a security code goes to the question instead.
void TEngineThread::Deliver() {
  if ((State == esLogin || State == esSecurityCode) && SecurityCodeWanted) {
    CopyBackWith(
        [this](TBaseEngine& engine) { static_cast<TThreeEngine&>(engine).AskSecurityCode(*this); });
    return;
  }
  TBaseEngineThread::Deliver();
}

// The operator's requests come with the Three.ie conversation; until then every operation
// reports its initial findings.
void TEngineThread::DoLogin() {}
void TEngineThread::DoSend() {}
void TEngineThread::DoLogout() {}

}  // namespace smsThree

TThreeEngine::TThreeEngine(TNetEngine* net) : TGatewayEngine(smsThree::kFacts, net) {}

void TThreeEngine::Login(const std::string& login, const std::string& password) {
  LoginName = login;
  Password = password;
  Start(esLogin);
}

void TThreeEngine::Send(const std::string& text, const std::vector<std::string>& recipients) {
  Text = text;
  Recipients = recipients;
  Start(esSend);
}

void TThreeEngine::Logout() { Start(esLogout); }

void TThreeEngine::TakeSID(const smsThree::TEngineThread& worker) {
  if (!worker.FoundSID.empty()) smsThree::ThreeSID() = worker.FoundSID;
}

void TThreeEngine::LoginDone(const TBaseEngineThread& base) {
  const auto& worker = Findings(base);
  TakeSID(worker);
  if (State == esSecurityCode) State = esLogin;  // the code has been submitted
  CopyCommon(worker);
  Remaining = worker.Remaining;
  DeliverLogin(HttpOK, ErrorCode, ErrorText, LoggedIn, Remaining);
}

void TThreeEngine::SendDone(const TBaseEngineThread& base) {
  const auto& worker = Findings(base);
  CopyCommon(worker);
  SendStatus = worker.SendStatus;
  Remaining = worker.Remaining;
  DeliverSend(HttpOK, ErrorCode, ErrorText, SendStatus, Remaining);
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
  Start(esSecurityCode);
}
