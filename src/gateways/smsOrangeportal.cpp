#include "gateways/smsOrangeportal.h"

#include "core/CodePage.h"
#include "core/Config.h"

namespace smsOrangeportal {

const TGatewayFacts kFacts = {
    .TypeID = gwOrangeportal,
    .Name = "Orangeportal",
    .Description = "Tento typ konta je nezávislou nadstavbou nad Orangeportal SMS bránou.",
    .Info =
        "- V bezplatnej verzii získavate 10 SMS správ mesačne zadarmo do siete Orange SK.\r\n- V "
        "prípade aktívnej služby Orangemail je možné odoslať až 50 bezplatných SMS na čísla v "
        "sieti Orange. Po vyčerpaní predplatených správ je poplatok za zaslanie SMS správy na "
        "čísla v sieti Orange Slovensko 0,0597€, cena za odoslanie SMS správy do ostatných sietí v "
        "SR je 0,0996€ a SMS do zahraničných sietí stojí 0,1394€.",
    .WebSiteKey = "OrangePortalWebSite",
    .Color = 26367,         // 0066FF
    .BackColor = 14675199,  // DFECFF
    .SMSLength = 145,
    .PartLength = 154,
    .LongSMSLength = 497,
    .FlashSMSLength = 125,
    .CanFlash = true,
    .CanLongSMS = true,
    .CanBulk = true,
    .SendOnCallingThread = false,
    .CancelUnassigns = true,
};

TEngineThread::TEngineThread(TOrangeEngine& engine)
    : TBaseEngineThread(engine),
      Text(engine.Text),
      Flash(engine.Flash),
      PrepaidForm(engine.PrepaidForm),
      Recipients(RecipientNumbers(engine.Recipients)) {}

// The portal's requests come with the Orangeportal conversation; until then every
// operation reports its initial findings.
void TEngineThread::DoLogin() {}
void TEngineThread::DoSend() {}
void TEngineThread::DoLogout() {}

}  // namespace smsOrangeportal

TOrangeEngine::TOrangeEngine(TNetEngine* net) : TGatewayEngine(smsOrangeportal::kFacts, net) {}

void TOrangeEngine::Login(const std::string& login, const std::string& password) {
  LoginName = login;
  Password = password;
  Start(esLogin);
}

void TOrangeEngine::Send(const std::string& text, const std::vector<std::string>& recipients,
                         bool flash, bool prepaidForm) {
  if (recipients.empty()) return;
  Text = text;
  Flash = flash;
  PrepaidForm = prepaidForm;
  Recipients.clear();
  for (const std::string& number : recipients) Recipients.push_back({number, TMsgResult{}});
  Start(esSend);
}

void TOrangeEngine::Logout() { Start(esLogout); }

void TOrangeEngine::LoginDone(const TBaseEngineThread& base) {
  const auto& worker = Findings(base);
  CopyCommon(worker);
  Remaining = worker.Remaining;
  UsageText = worker.UsageText;
  DeliverLogin(HttpOK, ErrorCode, ErrorText, LoggedIn, Remaining, UsageText);
}

void TOrangeEngine::SendDone(const TBaseEngineThread& base) {
  const auto& worker = Findings(base);
  CopyCommon(worker);
  SendStatus = worker.SendStatus;
  DeliverSend(HttpOK, ErrorCode, ErrorText, Recipients, SendStatus);
}
