#include "gateways/smsSMSBrana.h"

#include "core/CodePage.h"
#include "core/Config.h"

namespace smsSMSBrana {

const TGatewayFacts kFacts = {
    .TypeID = gwSMSBrana,
    .Name = "SMS-Brána.sk",
    .Description = "Tento typ konta je nadstavbou nad {SMSBranaDomain} SMS bránou.",
    .Info =
        "S touto službou môžete zasielať SMS do celého sveta. Aktuálna cena jednej SMS do všetkých "
        "slovenských sietí je 0,0358€. Kompletný cenník s cenami za SMS do ostatných krajín sveta "
        "nájdete na stránke {SMSBranaPriceListURL}.",
    .WebSiteKey = "SMSBranaWebSite",
    .Color = 15903121,      // F2A991
    .BackColor = 16771296,  // FFE8E0
    .SMSLength = 160,
    .PartLength = 153,
    .LongSMSLength = 459,
    .FlashSMSLength = 0,
    .CanFlash = false,
    .CanLongSMS = true,
    .CanBulk = true,
    .SendOnCallingThread = true,
    .CancelUnassigns = false,
};

TEngineThread::TEngineThread(TSMSBranaEngine& engine)
    : TBaseEngineThread(engine), Text(engine.Text), Recipients(engine.Recipients) {}

// The API calls come with the SMS-Brana.sk conversation; until then every operation
// reports its initial findings.
void TEngineThread::DoLogin() {}
void TEngineThread::DoSend() {}

}  // namespace smsSMSBrana

TSMSBranaEngine::TSMSBranaEngine(TNetEngine* net) : TGatewayEngine(smsSMSBrana::kFacts, net) {}

void TSMSBranaEngine::Login(const std::string& login, const std::string& password) {
  SetCredentials(login, password);
  Start(esLogin);
}

void TSMSBranaEngine::SetCredentials(const std::string& login, const std::string& password) {
  LoginName = login;
  Password = password;
}

void TSMSBranaEngine::Send(const std::string& text, const std::vector<std::string>& recipients) {
  Text = text;
  Recipients = recipients;
  Start(esSend);
}

void TSMSBranaEngine::Logout() { Start(esLogout); }

void TSMSBranaEngine::LoginDone(const TBaseEngineThread& base) {
  const auto& worker = Findings(base);
  CopyCommon(worker);
  Credit = worker.Credit;
  DeliverLogin(HttpOK, ErrorCode, ErrorText, LoggedIn, Credit);
}

void TSMSBranaEngine::SendDone(const TBaseEngineThread& base) {
  const auto& worker = Findings(base);
  Results = worker.Results;
  DeliverSend(Results);
}
