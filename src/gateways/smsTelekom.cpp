#include "gateways/smsTelekom.h"

#include "core/CodePage.h"
#include "core/Config.h"

namespace smsTelekom {

const TGatewayFacts kFacts = {
    .TypeID = gwTelekom,
    .Name = "Telekom",
    .Description = "Tento typ konta je nezávislou nadstavbou nad Telekom sms bránou",
    .Info =
        "K používaniu je nutné mať zriadené konto na {TelekomDomain} a zakúpené kredity TZK (čo "
        "môžu iba zákazníci Telekom SK)",
    .WebSiteKey = "TelekomWebSite",
    .Color = 7602402,       // 7400E2
    .BackColor = 15918847,  // F2E6FF
    .SMSLength = 160,
    .PartLength = 156,
    .LongSMSLength = 468,
    .FlashSMSLength = 160,
    .CanFlash = true,
    .CanLongSMS = true,
    .CanBulk = true,
    .SendOnCallingThread = true,
    .CancelUnassigns = false,
};

TEngineThread::TEngineThread(TTelekomEngine& engine)
    : TBaseEngineThread(engine),
      Text(engine.Text),
      Flash(engine.Flash),
      Archive(engine.Archive),
      DeliveryReport(engine.DeliveryReport),
      Recipients(RecipientNumbers(engine.Recipients)) {}

// The portal's requests come with the Telekom conversation; until then every operation
// reports its initial findings.
void TEngineThread::DoLogin() {}
void TEngineThread::DoSend() {}
void TEngineThread::DoLogout() {}

}  // namespace smsTelekom

TTelekomEngine::TTelekomEngine(TNetEngine* net) : TGatewayEngine(smsTelekom::kFacts, net) {}

void TTelekomEngine::Login(const std::string& login, const std::string& password) {
  LoginName = login;
  Password = password;
  Start(esLogin);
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
  Start(esSend);
}

void TTelekomEngine::Logout() { Start(esLogout); }

void TTelekomEngine::LoginDone(const TBaseEngineThread& base) {
  const auto& worker = Findings(base);
  CopyCommon(worker);
  Credit = worker.Credit;
  DeliverLogin(HttpOK, ErrorCode, ErrorText, LoggedIn, Credit);
}

void TTelekomEngine::SendDone(const TBaseEngineThread& base) {
  const auto& worker = Findings(base);
  CopyCommon(worker);
  Sent = worker.Sent;
  Saved = worker.Saved;
  Credit = worker.Credit;
  DeliverSend(HttpOK, ErrorCode, ErrorText, Sent, Saved, Credit);
}
