#include "gateways/smsSMSBrana.h"

#include <QStringDecoder>
#include <QThread>

#include "core/CodePage.h"
#include "core/Config.h"
#include "core/Funkcie.h"
#include "core/NetEngine.h"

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
    .CancelUnassigns = false,
};

namespace {

const char kRequestName[] = "sms-brana";

std::string Reason(const std::string& field) { return field.substr(0, kMaxReasonLength); }

}  // namespace

std::string ReplyText(std::string_view reply) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(QByteArrayView(reply.data(), qsizetype(reply.size())));
  if (utf8.hasError()) return std::string(reply);
  return ToCp1250(text);
}

std::vector<std::string> ReplyFields(std::string_view text) {
  std::vector<std::string> fields;
  while (true) {
    const size_t colon = text.find(':');
    fields.emplace_back(text.substr(0, colon));
    if (colon == std::string_view::npos) return fields;
    text.remove_prefix(colon + 1);
  }
}

bool IsOK(const std::vector<std::string>& fields) {
  return fields.size() == 5 && fields[0].compare(0, 2, "OK") == 0;
}

long double ReadFigure(const std::string& field) { return DecimalOr(field, CREDIT_UNKNOWN); }

std::string CreditParamEncode(std::string_view text) {
  std::string out;
  for (char c : QueryParamEncode(text)) {
    switch (c) {
      case '&':
        out += "%26";
        break;
      case '+':
        out += "%2B";
        break;
      case '=':
        out += "%3D";
        break;
      default:
        out += c;
    }
  }
  return out;
}

TCreditReply ReadCreditReply(std::string_view reply) {
  const std::vector<std::string> fields = ReplyFields(ReplyText(reply));
  TCreditReply r;
  if (IsOK(fields)) {
    r.LoggedIn = true;
    r.Credit = ReadFigure(fields[4]);
  } else if (fields.size() >= 2) {
    r.Credit = CREDIT_AUTH_FAILED;
    r.ErrorText = Reason(fields[1]);
  } else {
    r.Credit = CREDIT_SERVICE_ERROR;
  }
  return r;
}

TSendReply ReadSendReply(std::string_view reply) {
  const std::vector<std::string> fields = ReplyFields(ReplyText(reply));
  TSendReply r;
  if (IsOK(fields)) {
    r.Status = ssSent;
    r.Price = ReadFigure(fields[3]);
    r.Credit = ReadFigure(fields[4]);
  } else if (fields.size() >= 2) {
    r.ErrorText = Reason(fields[1]);
  }
  return r;
}

TEngineThread::TEngineThread(TSMSBranaEngine& engine)
    : TBaseEngineThread(engine), Text(engine.Text), Recipients(engine.Recipients) {}

void TEngineThread::DoLogin() {
  if (!Net) return;  // an engine without the HTTP engine reports the request as not completed
  TNetAction* credit = Net->NewPost(
      kRequestName, Cfg("SMSBranaCreditBaseURL") + "/https/check_credit.php?login=" +
                        CreditParamEncode(LoginName) + "&password=" + CreditParamEncode(Password));
  std::string reply;
  if (!Ask(MaskedBoth(credit), reply)) return;
  const TCreditReply r = ReadCreditReply(reply);
  LoggedIn = r.LoggedIn;
  Credit = r.Credit;
  ErrorText = r.ErrorText;
}

// Every recipient is tried, whatever became of the one before, until "Zrušiť": the message
// then goes to none of the recipients not yet tried.
void TEngineThread::DoSend() {
  if (!Net) return;
  for (const std::string& number : Recipients) {
    if (!Results.empty() && isInterruptionRequested()) break;
    TBaseResult result;
    result.Number = number;
    result.Status = ssFailed;
    TNetAction* send =
        Net->NewGet(kRequestName, Cfg("SMSBranaSendBaseURL") + "/https/send_sms.php?login=" +
                                      URLEncode(LoginName) + "&password=" + URLEncode(Password) +
                                      "&to=" + URLEncode(number) + "&sms_text=" + URLEncode(Text));
    std::string reply;
    if (Ask(MaskedBoth(send), reply)) {
      const TSendReply r = ReadSendReply(reply);
      result.Status = r.Status;
      result.ErrorText = r.ErrorText;
      result.Credit = r.Credit;
      result.Price = r.Price;
    } else {
      result.ErrorCode = ErrorCode;
      result.ErrorText = ErrorText;
    }
    result.Success = HttpOK;
    QThread::msleep(kPauseAfterSendMs);
    Results.push_back(std::move(result));
  }
}

TNetAction* TEngineThread::MaskedBoth(TNetAction* request) const {
  return Masked(request, {CreditParamEncode(Password)});
}

}  // namespace smsSMSBrana

TSMSBranaEngine::TSMSBranaEngine(TNetEngine* net) : TGatewayEngine(smsSMSBrana::kFacts, net) {}

void TSMSBranaEngine::Login(const std::string& login, const std::string& password) {
  StartLogin(login, password);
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
  const auto& worker = TakeCommon(base);
  Credit = worker.Credit;
  DeliverLogin(HttpOK, ErrorCode, ErrorText, LoggedIn, Credit);
}

void TSMSBranaEngine::SendDone(const TBaseEngineThread& base) {
  Results = Findings(base).Results;
  DeliverSend(Results);
}
