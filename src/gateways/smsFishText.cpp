#include "gateways/smsFishText.h"

#include "core/Config.h"
#include "core/Funkcie.h"
#include "core/NetEngine.h"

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
    .CancelUnassigns = false,
};

namespace {

const char kRequestName[] = "FishText";

// The balance stands between these; the start marker holds one line feed and four blanks.
constexpr std::string_view kBalanceStart = "Current balance:</strong></p>\n    <p>&euro;";
constexpr std::string_view kBalanceEnd = "</p>";
constexpr std::string_view kFieldMarker = "messagelargeinput";
constexpr size_t kFieldWindow = 200;

std::string Url(std::string_view path) { return Cfg("FishTextBaseURL") + std::string(path); }

}  // namespace

std::string LoginBody(std::string_view login, std::string_view password) {
  return "action=login&mobile=" + URLEncode(login) + "&password=" + URLEncode(password) +
         "&rememberSession=yes";
}

// A page that shows the logout link is logged in, even when it also shows the refusal.
TLoginReply ReadLoginReply(std::string_view reply) {
  TLoginReply r;
  if (Contains(reply, "Logout</a>")) {
    r.LoggedIn = true;
    ParseDecimal(ExtractBetween(kBalanceStart, kBalanceEnd, reply, true), r.Credit);
  } else if (Contains(reply, "Username or password invalid.")) {
    r.Credit = CREDIT_AUTH_FAILED;
  }
  return r;
}

std::string MessageFieldName(std::string_view formPage) {
  const size_t at = formPage.find(kFieldMarker);
  if (at == std::string_view::npos) return {};
  return ExtractBetween("name=\"", "\"", formPage.substr(at, kFieldWindow), true);
}

// The rules apply in this order, each to what the previous one left.
std::string RecipientNumber(std::string_view number) {
  if (number.starts_with("00")) number.remove_prefix(2);
  if (number.starts_with('+')) number.remove_prefix(1);
  if (IsSlovakMobile(number)) return "421" + std::string(number.substr(1));
  return std::string(number);
}

std::string RecipientField(const std::vector<std::string>& numbers) {
  std::string field;
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) field += ',';
    field += RecipientNumber(numbers[i]);
  }
  return field;
}

std::string SendBody(const std::vector<std::string>& numbers, std::string_view field,
                     std::string_view text) {
  return "action=Send&SA=0&DR=1&ST=1&RN=" + URLEncode(RecipientField(numbers)) + "&" +
         URLEncode(field) + "=" + URLEncode(text);
}

std::uint8_t ReadSendReply(std::string_view reply) {
  return Contains(reply, "Message sent") ? ssSent : ssFailed;
}

TEngineThread::TEngineThread(TFishTextEngine& engine)
    : TBaseEngineThread(engine), Text(engine.Text), Recipients(engine.Recipients) {}

void TEngineThread::DoLogin() {
  if (!Net) return;  // an engine without the HTTP engine reports the request as not completed
  TNetAction* request = Net->NewPost(kRequestName, Url("/cgi-bin/account"));
  request->PostData = LoginBody(LoginName, Password);
  std::string reply;
  if (!Ask(Masked(request), reply)) return;
  const TLoginReply r = ReadLoginReply(reply);
  LoggedIn = r.LoggedIn;
  Credit = r.Credit;
}

// The form step learns the text field's name; without it the send ends there, and the
// outcome is that of the form request.
void TEngineThread::DoSend() {
  if (!Net) return;
  TNetAction* form = Net->NewGet(kRequestName, Url("/cgi-bin/ajax/sendMessage.cgi"));
  form->Referer = Url("/cgi-bin/account");
  std::string page;
  if (!Ask(form, page)) return;
  SendStatus = ssFailed;
  MessageField = MessageFieldName(page);
  if (MessageField.empty()) return;

  TNetAction* send = Net->NewPost(kRequestName, Url("/SendSMS/SendSMS"));
  send->PostData = SendBody(Recipients, MessageField, Text);
  std::string reply;
  if (Ask(send, reply)) SendStatus = ReadSendReply(reply);
}

}  // namespace smsFishText

TFishTextEngine::TFishTextEngine(TNetEngine* net) : TGatewayEngine(smsFishText::kFacts, net) {}

void TFishTextEngine::Login(const std::string& login, const std::string& password) {
  StartLogin(login, password);
}

void TFishTextEngine::Send(const std::string& text, const std::vector<std::string>& recipients) {
  Text = text;
  Recipients = recipients;
  Start(esSend);
}

void TFishTextEngine::Logout() { Start(esLogout); }

void TFishTextEngine::LoginDone(const TBaseEngineThread& base) {
  const auto& worker = TakeCommon(base);
  Credit = worker.Credit;
  DeliverLogin(HttpOK, ErrorCode, ErrorText, LoggedIn, Credit);
}

void TFishTextEngine::SendDone(const TBaseEngineThread& base) {
  const auto& worker = TakeCommon(base);
  SendStatus = worker.SendStatus;
  Credit = worker.Credit;
  MessageField = worker.MessageField;
  DeliverSend(HttpOK, ErrorCode, ErrorText, SendStatus, Credit);
}
