#include "gateways/smsThree.h"

#include "core/CodePage.h"
#include "core/Config.h"
#include "core/Funkcie.h"
#include "core/NetEngine.h"
#include "core/Platform.h"
#include "core/Regex.h"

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
    .CancelUnassigns = true,
};

std::string& ThreeSID() {
  static std::string sid;
  return sid;
}

namespace {

std::string Messaging() { return Cfg("ThreeMessagingBaseURL"); }
std::string Web() { return Cfg("ThreeWebBaseURL"); }

const char kSsoEntry[] =
    "/ssomanager.osp?APIID=AUTH-WEBSSO&amp;TargetApp=o2om_smscenter_new.osp%3FMsgContentID%3D-1%"
    "26SID%3D_";
const char kSecurityProcess[] = "/web/my-3/webtext-security-process/";

// Group 1 of pattern in text, searched once from its start; "" without a match.
std::string Group1(std::string_view pattern, std::string_view text) {
  return MatchGroup1(CompileRegex(pattern, true), text);
}

// A count as the pages show it: decimal digits only, within the range of an int.
bool ParseCount(const std::string& text, int& value) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::stoi(text);
  return true;
}

// The free-text counter of a messaging page, or -1.
int FreeTexts(std::string_view page) {
  int count = -1;
  return ParseCount(ExtractBetween("<span id=\"spn_WebtextFree\">", "</span>", page, true), count)
             ? count
             : -1;
}

}  // namespace

std::string RecipientField(const std::vector<std::string>& numbers) {
  std::string field;
  for (size_t i = 0; i < numbers.size(); ++i) {
    const std::string& number = numbers[i];
    if (i > 0) field += ',';
    if (!number.empty() && number[0] == '+')
      field += "00" + number.substr(1);
    else if (IsSlovakMobile(number))
      field += "00421" + number.substr(1);
    else
      field += number;
  }
  return URLEncode(field);
}

std::string RequestId(std::string_view page) {
  return Group1("<input type=\"hidden\" name=\"request_id\" value=\"([^\"]+)\"", page);
}

std::string FrameSource(std::string_view page) {
  return Group1("<frame name=\"frame_content\" src=\"([^\"]+)\"", page);
}

std::string SIDOf(std::string_view frameSource) { return Group1("SID=([0-9][^&]+)", frameSource); }

// The operator's markers are matched case-sensitively, in this order.
TLoginReply ReadLoginReply(std::string_view page) {
  TLoginReply r;
  if (Contains(page,
               "We're sorry but the security code you entered did not match the code we sent to "
               "your mobile phone.") ||
      Contains(page, "You did not submit a security code.")) {
    int attempts = 0;
    r.Remaining = THREE_BAD_CODE;
    if (ParseCount(ExtractBetween("You have <span style='color:#990000'>",
                                  "</span> attempt(s) left.", page, true),
                   attempts))
      r.Remaining -= attempts;
  } else if (Contains(page, "Webtext Security Process")) {
    r.SecurityProcess = true;
  } else if (Contains(page, "My O2 is currently un-available. Please try again later.")) {
    r.Remaining = THREE_SERVICE_DOWN;
  } else if (Contains(page,
                      "Incorrect Username or Password.Account will be locked after 5 incorrect "
                      "attempts")) {
    r.Remaining = THREE_LOGIN_REFUSED;
  } else if (Contains(page,
                      "You have reached the maximum number of login attempts permitted by O2.")) {
    r.Remaining = THREE_ACCOUNT_LOCKED;
  } else {
    r.Remaining = FreeTexts(page);
    r.LoggedIn = r.Remaining >= 0;
  }
  return r;
}

TSendReply ReadSendReply(std::string_view page, std::string_view quotaMarker) {
  TSendReply r;
  if (!quotaMarker.empty() && Contains(page, quotaMarker))
    r.SendStatus = ssNoCredit;
  else if (Contains(page, "isSuccess : true"))
    r.SendStatus = ssSent;
  r.Remaining = FreeTexts(page);
  return r;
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

// The way in: the messaging site's entry (or the security code, which the web site answers
// with the way back), the sign-on form when the page holds one, the messaging page behind
// the frame page, and the page the operator ends on. Each step works on the reply of the
// request before it; a failed request ends the login with its failure.
void TEngineThread::DoLogin() {
  if (!Net) return;  // an engine without the HTTP engine reports the request as not completed
  TNetAction* last = nullptr;
  if (State == esSecurityCode) {
    last = Net->NewPost(RequestName,
                        Web() + kSecurityProcess + "security-code-verification-handler.php");
    last->Referer = Web() + kSecurityProcess + "security-code-verification.php?4";
    last->PostData = "SecurityCode=" + URLEncode(VerificationCode) + "&";
  } else {
    last = Net->NewGet(RequestName, Messaging() + kSsoEntry);
  }
  std::string reply;
  bool ok = Perform(last, reply);
  if (const std::string id = ok ? RequestId(reply) : std::string(); !id.empty()) {
    last = Net->NewPostAfter(RequestName, Web() + "/oam/server/auth_cred_submit", last);
    last->PostData = "username=" + URLEncode(LoginName) + "&password=" + URLEncode(Password) +
                     "&request_id=" + URLEncode(id);
    ok = Perform(Masked(last), reply);
  }
  if (const std::string source = ok ? FrameSource(reply) : std::string(); !source.empty()) {
    FoundSID = SIDOf(source);
    last = Net->NewGetAfter(RequestName, Messaging() + "/" + source, last);
    ok = Perform(last, reply);
  }
  if (ok) {
    const TLoginReply page = ReadLoginReply(reply);
    if (page.SecurityProcess && State == esLogin) {
      last = Net->NewGetAfter(RequestName,
                              Web() + kSecurityProcess + "send-verification-handler.php", last);
      SecurityCodeWanted = Perform(last, reply);  // the operator sends the code by SMS now
    } else if (!page.SecurityProcess) {
      LoggedIn = page.LoggedIn;
      Remaining = page.Remaining;
    }
    // A submitted code that leads back into the security process ends the login unknown:
    // asking again could go round for ever where nobody can answer.
  }
  Net->ReleaseRequest(last);
}

// The send form with the dates of the operator's scheduler, which an immediate text leaves
// at these fixed values.
void TEngineThread::DoSend() {
  if (!Net) return;
  TNetAction* request = Net->NewPost(RequestName, Messaging() + "/smscenter_send.osp");
  request->Referer = Messaging() + "/ssomanager.osp";
  request->PostData =
      "SID=" + SID +
      "&MsgContentID=-1&FlagDLR=1&RepeatStartDate=2008%2C12%2C02%2C20%2C45%2C00"
      "&RepeatEndDate=2008%2C12%2C02%2C20%2C45%2C00&RepeatType=0&RepeatEndType=0&FolderID=0"
      "&SMSToNormalized=&FID=&RURL=&REF=&"
      "SMSTo=" +
      RecipientField(Recipients) + "&SMSText=" + URLEncode(Text) +
      "&Frequency=5&StartDateDay=02&StartDateMonth=12&StartDateYear=2008&StartDateHour=20"
      "&StartDateMin=45&EndDateDay=02&EndDateMonth=12&EndDateYear=2008&EndDateHour=20"
      "&EndDateMin=45";
  std::string reply;
  if (Ask(request, reply)) {
    const TSendReply page = ReadSendReply(reply, Cfg("ThreeNoFreeTextsMarker"));
    SendStatus = page.SendStatus;
    Remaining = page.Remaining;
  }
}

// Its outcome is not shown.
void TEngineThread::DoLogout() {
  if (!Net) return;
  TNetAction* request = Net->NewGet(RequestName, Web() + "/web/logout.php");
  request->Referer = Messaging() + "/ssomanager.osp";
  std::string reply;
  Ask(request, reply);
}

}  // namespace smsThree

TThreeEngine::TThreeEngine(TNetEngine* net) : TGatewayEngine(smsThree::kFacts, net) {}

void TThreeEngine::Login(const std::string& login, const std::string& password) {
  StartLogin(login, password);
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
  const auto& worker = TakeCommon(base);
  SendStatus = worker.SendStatus;
  Remaining = worker.Remaining;
  DeliverSend(HttpOK, ErrorCode, ErrorText, SendStatus, Remaining);
}

void TThreeEngine::AskSecurityCode(const smsThree::TEngineThread& worker) {
  TakeSID(worker);
  if (!OnLoginResult) return;  // cancelled: nobody waits for this login any more
  const QPointer<TThreeEngine> alive(this);
  std::string code;
  if (!platform::dialogs().inputBox(Utf8ToCp1250("Zadajte overovací SMS kód (Security code)"),
                                    Utf8ToCp1250("SMS kód:"), code))
    code.clear();      // a cancelled box submits an empty code
  if (!alive) return;  // released while the box was open
  VerificationCode = code;
  Start(esSecurityCode);
}
