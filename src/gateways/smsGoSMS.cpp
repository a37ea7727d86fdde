#include "gateways/smsGoSMS.h"

#include <openssl/evp.h>

#include <string_view>

#include "core/CodePage.h"
#include "core/Config.h"
#include "core/Funkcie.h"
#include "core/NetEngine.h"

namespace smsGoSMS {
namespace {

const char kRequestName[] = "GoSMS";

std::string Api() { return Cfg("GoSMSBaseURL") + "/sms/sendsms/"; }

bool Contains(std::string_view text, std::string_view marker) {
  return text.find(marker) != std::string_view::npos;
}

// The number on the line that begins after key, with "." as the decimal point; -1 when the
// line is missing or holds no such number.
long double FigureAfter(std::string_view key, const std::string& reply) {
  long double value = CREDIT_UNKNOWN;
  ParseDecimal(ExtractBetween(key, "\n", reply, true), value);
  return value;
}

// The numbers joined by ","; the first "+" becomes "00", later ones stay.
std::string NumberList(const std::vector<std::string>& numbers) {
  std::string joined;
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) joined += ',';
    joined += numbers[i];
  }
  if (const size_t plus = joined.find('+'); plus != std::string::npos)
    joined.replace(plus, 1, "00");
  return joined;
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

TEngineThread::TEngineThread(TGoSMSEngine& engine, unsigned long startDelayMs)
    : TBaseEngineThread(engine, startDelayMs),
      ForSending(engine.ForSending),
      Text(engine.Text),
      Recipients(engine.Recipients),
      LoginToken(engine.LoginToken) {}

void TEngineThread::Deliver() {
  switch (State) {
    case esLogin:
      CopyBack(&TGoSMSEngine::LoginDone);
      break;
    case esSend:
      CopyBack(&TGoSMSEngine::SendDone);
      break;
    default:
      break;
  }
}

// Status check: the token request, then the credit request, whose outcome is reported.
// Before a send: the token request alone; the password is checked only by the send.
void TEngineThread::DoLogin() {
  if (!Net) return;  // an engine without the HTTP engine reports the request as not completed
  const std::string login = QueryParamEncode(LoginName);
  std::string token;
  TNetAction* tokenRequest = Net->NewPost(kRequestName, Api() + "?login=" + login);
  tokenRequest->Referer = Api();
  if (!Ask(tokenRequest, {}, token)) return;
  LoginToken = token;
  if (ForSending) {
    LoggedIn = true;
    return;
  }
  const std::string auth = Auth();
  std::string reply;
  if (Ask(Net->NewGet(kRequestName, Api() + "?login=" + login + "&auth=" + QueryParamEncode(auth) +
                                        "&command=credit"),
          auth, reply))
    ReadCreditReply(reply);
}

void TEngineThread::DoSend() {
  if (!Net) return;
  const std::string auth = Auth();
  std::string reply;
  if (Ask(Net->NewGet(kRequestName,
                      Api() + "?login=" + URLEncode(LoginName) + "&auth=" + URLEncode(auth) +
                          "&command=send&number=" + URLEncode(NumberList(Recipients)) +
                          "&message=" + URLEncode(Text)),
          auth, reply))
    ReadSendReply(reply);
}

// Performs and releases the request, whose outcome becomes the reported one. The request
// log masks the password and the digest.
bool TEngineThread::Ask(TNetAction* request, const std::string& auth, std::string& reply) {
  request->AddSecret(Password);
  request->AddSecret(auth);
  Net->Perform(request, reply);
  HttpOK = request->Success;
  ErrorCode = request->ErrorCode;
  ErrorText = request->ErrorText;
  Net->ReleaseRequest(request);
  return HttpOK;
}

std::string TEngineThread::Auth() const {
  return AuthDigest(Cfg("GoSMSDigestPrefix") + LoginToken + Password + Cfg("GoSMSDigestSuffix"));
}

// The markers are matched case-sensitively, in this order.
void TEngineThread::ReadCreditReply(const std::string& reply) {
  if (Contains(reply, "ERR_AUTH")) {
    Credit = CREDIT_AUTH_FAILED;
  } else if (Contains(reply, "ERR")) {
    Credit = CREDIT_SERVICE_ERROR;
  } else {
    LoggedIn = true;
    Credit = FigureAfter("CREDIT=", reply);
  }
}

// The markers are matched case-sensitively, in this order: a reply with an error marker is
// an error even when it also says "OK".
void TEngineThread::ReadSendReply(const std::string& reply) {
  SendStatus = ssFailed;
  if (Contains(reply, "ERR")) {
    if (Contains(reply, "ERR_WRONG_NUMBER"))
      SendStatus = ssBadNumber;
    else if (Contains(reply, "ERR_CREDIT"))
      SendStatus = ssNoCredit;
    else if (Contains(reply, "ERR_AUTH"))
      Credit = CREDIT_AUTH_FAILED;
    else
      Credit = CREDIT_SERVICE_ERROR;
  } else if (Contains(reply, "OK")) {
    SendStatus = ssSent;
    LoggedIn = true;
    Credit = FigureAfter("CREDIT_AFTER=", reply);
    Price = FigureAfter("PRICE=", reply);
  }
}

}  // namespace smsGoSMS

TGoSMSEngine::TGoSMSEngine(TNetEngine* net) : TBaseEngine(net) {}

std::string TGoSMSEngine::GetName() const { return "GoSMS.sk"; }

std::string TGoSMSEngine::GetDescription() const {
  static const std::string text =
      Utf8ToCp1250("Tento typ konta je nezávislou nadstavbou nad GoSMS.sk SMS bránou.");
  return text;
}

std::string TGoSMSEngine::GetInfo() const {
  static const std::string text = Utf8ToCp1250(
      "S touto službou môžete zasielať SMS do celého sveta. Aktuálna cena jednej SMS je "
      "0,058 € do sietí s medzinárodnou predvoľbou +421, +420 a 0,089 € do ostatných sietí "
      "sveta.");
  return text;
}

std::string TGoSMSEngine::GetWebSite() const { return Cfg("GoSMSWebSite"); }

void TGoSMSEngine::Login(const std::string& login, const std::string& password, bool forSending) {
  LoginName = login;
  Password = password;
  ForSending = forSending;
  State = esLogin;
  StartWorker(std::make_unique<smsGoSMS::TEngineThread>(*this, 1), RunOn::OwnThread);
}

void TGoSMSEngine::Send(const std::string& text, const std::vector<std::string>& recipients) {
  Text = text;
  Recipients = recipients;
  State = esSend;
  StartWorker(std::make_unique<smsGoSMS::TEngineThread>(*this, 500), RunOn::CallingThread);
}

void TGoSMSEngine::LoginDone(const smsGoSMS::TEngineThread& worker) {
  CopyCommon(worker);
  LoginToken = worker.LoginToken;
  Credit = worker.Credit;
  StartResultTimer([this] { LoginTimer(); });
}

void TGoSMSEngine::SendDone(const smsGoSMS::TEngineThread& worker) {
  CopyCommon(worker);
  SendStatus = worker.SendStatus;
  Credit = worker.Credit;
  Price = worker.Price;
  StartResultTimer([this] { SendTimer(); });
}

// The handler is copied first: it may release this engine.
void TGoSMSEngine::LoginTimer() {
  if (auto handler = OnLoginResult) handler(this, HttpOK, ErrorCode, ErrorText, LoggedIn, Credit);
}

void TGoSMSEngine::SendTimer() {
  if (auto handler = OnSendResult)
    handler(this, HttpOK, ErrorCode, ErrorText, SendStatus, Credit, Price);
}
