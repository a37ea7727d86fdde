#include "gateways/smsTelekom.h"

#include "core/CodePage.h"
#include "core/Config.h"
#include "core/Funkcie.h"
#include "core/NetEngine.h"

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
    .CancelUnassigns = false,
};

namespace {

// The portal's texts, in the code page the replies are converted to.
struct TMarkers {
  std::string LoggedIn = Utf8ToCp1250("Načítavam údaje...</div>");
  std::string Consent = Utf8ToCp1250(
      "Na prístup do portálu Môj Telekom je potrebný súhlas s podmienkami používania.");
  std::string Refused = Utf8ToCp1250("Nesprávne prihlasovacie meno alebo heslo.");
  std::string CreditStart = "TZK: \n" + std::string(36, ' ') + "<strong><font color=\"#3399FF\">";
  std::string CreditEnd = "</font></strong>";
  std::string Sent = Utf8ToCp1250("Tvoja správa bola úspešne odoslaná na telefónne číslo:");
  std::string Saved = Utf8ToCp1250("Správa bola úspešne uložená do archívu");
  std::string LeftStart = Utf8ToCp1250("<strong>Aktuálny stav tvojich t-zones Kreditov: ");
  std::string LeftEnd = "</strong>";
};

const TMarkers& Markers() {
  static const TMarkers markers;
  return markers;
}

// A whole number in decimal, as the portal writes its counts; -1 for anything else.
int WholeNumber(const std::string& text) { return WholeNumberOr(text, -1); }

std::string Url(const char* path) { return Cfg("TelekomBaseURL") + path; }

}  // namespace

std::string LoginBody(std::string_view login, std::string_view password) {
  return "userName=" + URLEncode(login) + "&password=" + URLEncode(password);
}

int CharactersLeft(std::string_view text, bool flash) {
  return (flash ? 143 : 429) - int(text.size());
}

std::string SendBody(std::string_view text, bool flash, bool archive, bool deliveryReport,
                     const std::vector<std::string>& recipients) {
  std::string numbers;
  for (const std::string& number : recipients) numbers += (numbers.empty() ? "" : " ") + number;
  return std::string("VERROR=No&ZIP=N&SEND_TIME=&PERIOD=&SMSID=&FLASH=") + (flash ? "on" : "off") +
         "&SMSMsgLen=" + std::to_string(CharactersLeft(text, flash)) +
         "&SMScount=1&MSG_TEXT=" + URLEncode(text) + "&CODE=" + (archive ? "&saved=1" : "") +
         "&IARCHIVE=YES&ID=140802&PAGE=1&SENDER=on" + (deliveryReport ? "&delivered=1" : "") +
         "&ADDR=" + URLEncode(numbers) + "&ID=140802&PAGE=1&ODOSLAT.x=25&ODOSLAT.y=5";
}

TLoginReply ReadLoginReply(std::string_view reply) {
  const TMarkers& m = Markers();
  TLoginReply r;
  if (Contains(reply, m.LoggedIn))
    r.LoggedIn = true;
  else if (Contains(reply, m.Consent))
    r.Credit = TM_CONSENT_REQUIRED;
  else if (Contains(reply, m.Refused))
    r.Credit = TM_LOGIN_REFUSED;
  return r;
}

int ReadCreditPage(std::string_view page) {
  const TMarkers& m = Markers();
  return WholeNumber(ExtractBetween(m.CreditStart, m.CreditEnd, page, true));
}

TSendReply ReadSendReply(std::string_view reply) {
  const TMarkers& m = Markers();
  TSendReply r;
  r.Sent = Contains(reply, m.Sent);
  r.Saved = Contains(reply, m.Saved);
  r.Credit = WholeNumber(ExtractBetween(m.LeftStart, m.LeftEnd, reply, true));
  return r;
}

TEngineThread::TEngineThread(TTelekomEngine& engine)
    : TBaseEngineThread(engine),
      Text(engine.Text),
      Flash(engine.Flash),
      Archive(engine.Archive),
      DeliveryReport(engine.DeliveryReport),
      Recipients(RecipientNumbers(engine.Recipients)) {
  // A send goes on in the session of the login; only a login or a logout changes it.
  if (State == esSend) LoggedIn = engine.LoggedIn;
}

// The login request decides the outcome; the SMS page after it only adds the balance, and a
// failure there leaves the balance unknown.
void TEngineThread::DoLogin() {
  if (!Net) return;  // an engine without the HTTP engine reports the request as not completed
  Net->ClearCookies(kRequestName);
  TNetAction* login = Net->NewPost(kRequestName, Url(kLoginPath));
  login->PostData = LoginBody(LoginName, Password);
  std::string reply;
  if (!Ask(Referred(login, kLoginReferer), reply)) return;
  const TLoginReply r = ReadLoginReply(reply);
  LoggedIn = r.LoggedIn;
  Credit = r.Credit;
  if (!LoggedIn) return;
  TNetAction* balance = Referred(Net->NewGet(kRequestName, Url(kCreditPath)), kCreditReferer);
  std::string page;
  if (Net->Perform(balance, page)) Credit = ReadCreditPage(page);
  Net->ReleaseRequest(balance);
}

void TEngineThread::DoSend() {
  if (!Net) return;
  TNetAction* send = Net->NewPost(kRequestName, Url(kSendPath));
  send->PostData = SendBody(Text, Flash, Archive, DeliveryReport, Recipients);
  std::string reply;
  if (!Ask(Referred(send, kSendReferer), reply)) return;
  const TSendReply r = ReadSendReply(reply);
  Sent = r.Sent;
  Saved = r.Saved;
  Credit = r.Credit;
}

void TEngineThread::DoLogout() {
  if (!Net) return;
  std::string reply;
  Ask(Referred(Net->NewGet(kRequestName, Url(kLogoutPath)), kLogoutReferer), reply);
}

TNetAction* TEngineThread::Referred(TNetAction* request, const char* referer) const {
  request->Referer = Url(referer);
  return Masked(request);
}

}  // namespace smsTelekom

TTelekomEngine::TTelekomEngine(TNetEngine* net) : TGatewayEngine(smsTelekom::kFacts, net) {}

void TTelekomEngine::Login(const std::string& login, const std::string& password) {
  StartLogin(login, password);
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
  const auto& worker = TakeCommon(base);
  Credit = worker.Credit;
  DeliverLogin(HttpOK, ErrorCode, ErrorText, LoggedIn, Credit);
}

void TTelekomEngine::SendDone(const TBaseEngineThread& base) {
  const auto& worker = TakeCommon(base);
  Sent = worker.Sent;
  Saved = worker.Saved;
  Credit = worker.Credit;
  DeliverSend(HttpOK, ErrorCode, ErrorText, Sent, Saved, Credit);
}
