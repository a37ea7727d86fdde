#include "gateways/smsGoSMS.h"

#include <openssl/evp.h>

#include <string_view>

#include "core/CodePage.h"
#include "core/Config.h"
#include "core/Funkcie.h"
#include "core/NetEngine.h"

namespace smsGoSMS {

const TGatewayFacts kFacts = {
    .TypeID = gwGoSMS,
    .Name = "GoSMS.sk",
    .Description = "Tento typ konta je nezávislou nadstavbou nad GoSMS.sk SMS bránou.",
    .Info =
        "S touto službou môžete zasielať SMS do celého sveta. Aktuálna cena jednej SMS je "
        "0,058 € do sietí s medzinárodnou predvoľbou +421, +420 a 0,089 € do ostatných "
        "sietí sveta.",
    .WebSiteKey = "GoSMSWebSite",
    .Color = 10459014,      // 9F9786
    .BackColor = 15131615,  // E6E3DF
    .SMSLength = 160,
    .PartLength = 156,
    .LongSMSLength = 1404,  // 9 parts of 156
    .FlashSMSLength = 0,
    .CanFlash = false,
    .CanLongSMS = true,
    .CanBulk = true,
    .CancelUnassigns = false,
};

namespace {

const char kRequestName[] = "GoSMS";

std::string Api() { return Cfg("GoSMSBaseURL") + "/sms/sendsms/"; }

// The number on the line that begins after key, with "." as the decimal point; -1 when the
// line is missing or holds no such number.
long double FigureAfter(std::string_view key, std::string_view reply) {
  return DecimalOr(ExtractBetween(key, "\n", reply, true), CREDIT_UNKNOWN);
}

}  // namespace

std::string AuthDigest(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr) != 1) return {};
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0x0F];
  }
  return hex;
}

std::string NumberList(const std::vector<std::string>& numbers) {
  std::string joined = JoinList(numbers, ",");
  if (const size_t plus = joined.find('+'); plus != std::string::npos)
    joined.replace(plus, 1, "00");
  return joined;
}

// The markers are matched case-sensitively, in this order.
TCreditReply ReadCreditReply(std::string_view reply) {
  TCreditReply r;
  if (Contains(reply, "ERR_AUTH")) {
    r.Credit = CREDIT_AUTH_FAILED;
  } else if (Contains(reply, "ERR")) {
    r.Credit = CREDIT_SERVICE_ERROR;
  } else {
    r.LoggedIn = true;
    r.Credit = FigureAfter("CREDIT=", reply);
  }
  return r;
}

// The markers are matched case-sensitively, in this order: a reply with an error marker is
// an error even when it also says "OK".
TSendReply ReadSendReply(std::string_view reply) {
  TSendReply r;
  if (Contains(reply, "ERR")) {
    if (Contains(reply, "ERR_WRONG_NUMBER"))
      r.SendStatus = ssBadNumber;
    else if (Contains(reply, "ERR_CREDIT"))
      r.SendStatus = ssNoCredit;
    else if (Contains(reply, "ERR_AUTH"))
      r.Credit = CREDIT_AUTH_FAILED;
    else
      r.Credit = CREDIT_SERVICE_ERROR;
  } else if (Contains(reply, "OK")) {
    r.SendStatus = ssSent;
    r.LoggedIn = true;
    r.Credit = FigureAfter("CREDIT_AFTER=", reply);
    r.Price = FigureAfter("PRICE=", reply);
  }
  return r;
}

TEngineThread::TEngineThread(TGoSMSEngine& engine)
    : TBaseEngineThread(engine),
      ForSending(engine.ForSending),
      Text(engine.Text),
      Recipients(engine.Recipients),
      LoginToken(engine.LoginToken) {}

// Status check: the token request, then the credit request, whose outcome is reported.
// Before a send: the token request alone; the password is checked only by the send. The
// request log masks the password and the digest.
void TEngineThread::DoLogin() {
  if (!Net) return;  // an engine without the HTTP engine reports the request as not completed
  const std::string login = QueryParamEncode(LoginName);
  std::string token;
  TNetAction* tokenRequest = Net->NewPost(kRequestName, Api() + "?login=" + login);
  tokenRequest->Referer = Api();
  if (!Ask(Masked(tokenRequest), token)) return;
  LoginToken = token;
  if (ForSending) {
    LoggedIn = true;
    return;
  }
  const std::string auth = Auth();
  TNetAction* credit =
      Net->NewGet(kRequestName, Api() + "?login=" + login + "&auth=" + QueryParamEncode(auth) +
                                    "&command=credit");
  std::string reply;
  if (Ask(Masked(credit, {auth}), reply)) {
    const TCreditReply r = ReadCreditReply(reply);
    LoggedIn = r.LoggedIn;
    Credit = r.Credit;
  }
}

void TEngineThread::DoSend() {
  if (!Net) return;
  const std::string auth = Auth();
  TNetAction* send = Net->NewGet(
      kRequestName, Api() + "?login=" + URLEncode(LoginName) + "&auth=" + URLEncode(auth) +
                        "&command=send&number=" + URLEncode(NumberList(Recipients)) +
                        "&message=" + URLEncode(Text));
  std::string reply;
  if (Ask(Masked(send, {auth}), reply)) {
    const TSendReply r = ReadSendReply(reply);
    LoggedIn = r.LoggedIn;
    SendStatus = r.SendStatus;
    Credit = r.Credit;
    Price = r.Price;
  }
}

std::string TEngineThread::Auth() const {
  return AuthDigest(Cfg("GoSMSDigestPrefix") + LoginToken + Password + Cfg("GoSMSDigestSuffix"));
}

}  // namespace smsGoSMS

TGoSMSEngine::TGoSMSEngine(TNetEngine* net) : TGatewayEngine(smsGoSMS::kFacts, net) {}

void TGoSMSEngine::Login(const std::string& login, const std::string& password, bool forSending) {
  ForSending = forSending;
  StartLogin(login, password);
}

void TGoSMSEngine::Send(const std::string& text, const std::vector<std::string>& recipients) {
  Text = text;
  Recipients = recipients;
  Start(esSend);
}

void TGoSMSEngine::LoginDone(const TBaseEngineThread& worker) {
  const auto& w = TakeCommon(worker);
  LoginToken = w.LoginToken;
  Credit = w.Credit;
  DeliverLogin(HttpOK, ErrorCode, ErrorText, LoggedIn, Credit);
}

void TGoSMSEngine::SendDone(const TBaseEngineThread& worker) {
  const auto& w = TakeCommon(worker);
  SendStatus = w.SendStatus;
  Credit = w.Credit;
  Price = w.Price;
  DeliverSend(HttpOK, ErrorCode, ErrorText, SendStatus, Credit, Price);
}
