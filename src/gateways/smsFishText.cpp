#include "gateways/smsFishText.h"

#include "core/CodePage.h"
#include "core/Config.h"

namespace smsFishText {

const TGatewayFacts kFacts = {
    .TypeID = gwFishText,
    .Name = "FishText.com",
    .Description = "Tento typ konta je nadstavbou nad {FishTextDomain} SMS bránou.",
    .Info =
        "S touto službou môžete zasielať SMS do celého sveta. Aktuálna cena jednej SMS do všetkých "
        "slovenských sietí je 0,02€. Kompletný cenník s cenami za SMS do ostatných krajín sveta "
        "nájdete na stránke {FishTextPriceListURL}.",
    .WebSiteKey = "FishTextWebSite",
    .Color = 15899009,      // F29981
    .BackColor = 16767184,  // FFD8D0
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

TEngineThread::TEngineThread(TFishTextEngine& engine)
    : TBaseEngineThread(engine), Text(engine.Text), Recipients(engine.Recipients) {}

// The service's requests come with the FishText.com conversation; until then every
// operation reports its initial findings.
void TEngineThread::DoLogin() {}
void TEngineThread::DoSend() {}

}  // namespace smsFishText

TFishTextEngine::TFishTextEngine(TNetEngine* net) : TGatewayEngine(smsFishText::kFacts, net) {}

void TFishTextEngine::Login(const std::string& login, const std::string& password) {
  LoginName = login;
  Password = password;
  Start(esLogin);
}

void TFishTextEngine::Send(const std::string& text, const std::vector<std::string>& recipients) {
  Text = text;
  Recipients = recipients;
  Start(esSend);
}

void TFishTextEngine::Logout() { Start(esLogout); }

void TFishTextEngine::LoginDone(const TBaseEngineThread& base) {
  const auto& worker = Findings(base);
  CopyCommon(worker);
  Credit = worker.Credit;
  DeliverLogin(HttpOK, ErrorCode, ErrorText, LoggedIn, Credit);
}

void TFishTextEngine::SendDone(const TBaseEngineThread& base) {
  const auto& worker = Findings(base);
  CopyCommon(worker);
  SendStatus = worker.SendStatus;
  Credit = worker.Credit;
  DeliverSend(HttpOK, ErrorCode, ErrorText, SendStatus, Credit);
}
