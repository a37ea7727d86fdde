#include "gateways/smsO2SK.h"

#include "core/CodePage.h"
#include "core/Config.h"

namespace smsO2SK {

const TGatewayFacts kFacts = {
    .TypeID = gwO2SK,
    .Name = "O2 SK",
    .Description = "Tento typ konta je nezávislou nadstavbou nad SMS bránou operátora O2 SK.",
    .Info =
        "K používaniu je nutné byť zákazníkom O2 SK a mať predplatený balík eSMS + 50 minút. "
        "Získavate možnosť odoslať neobmedzený počet SMS správ mesačne do sietí slovenských, "
        "českých, poľských, írskych, maďarských, rakúskych a britských operátorov.",
    .WebSiteKey = "O2SKWebSite",
    .Color = 6684672,       // 660000
    .BackColor = 16771818,  // FFEAEA
    .SMSLength = 160,
    .PartLength = 153,
    .LongSMSLength = 612,
    .FlashSMSLength = 0,
    .CanFlash = false,
    .CanLongSMS = true,
    .CanBulk = true,
    .SendOnCallingThread = false,
    .CancelUnassigns = true,
};

TEngineThread::TEngineThread(TO2SKEngine& engine)
    : TBaseEngineThread(engine),
      JarName("O2 SK" + engine.LoginName),
      Text(engine.Text),
      Recipients(engine.Recipients),
      FormTimestamp(engine.FormTimestamp) {}

// The portal's and the authentication service's requests come with the O2 SK conversation;
// until then every operation reports its initial findings.
void TEngineThread::DoLogin() {}
void TEngineThread::DoSend() {}

}  // namespace smsO2SK

TO2SKEngine::TO2SKEngine(TNetEngine* net) : TGatewayEngine(smsO2SK::kFacts, net) {}

void TO2SKEngine::Login(const std::string& login, const std::string& password) {
  LoginName = login;
  Password = password;
  FormTimestamp.clear();
  Start(esLogin);
}

void TO2SKEngine::Send(const std::string& text, const std::vector<std::string>& recipients) {
  Text = text;
  Recipients = recipients;
  Start(esSend);
}

void TO2SKEngine::Logout() { Start(esLogout); }

void TO2SKEngine::LoginDone(const TBaseEngineThread& base) {
  const auto& worker = Findings(base);
  CopyCommon(worker);
  FormTimestamp = worker.FormTimestamp;
  LoginStatus = worker.LoginStatus;
  DeliverLogin(HttpOK, ErrorCode, ErrorText, LoggedIn, LoginStatus);
}

void TO2SKEngine::SendDone(const TBaseEngineThread& base) {
  const auto& worker = Findings(base);
  Results = worker.Results;
  DeliverSend(Results);
}
