#include "flow/SMSBranaFlow.h"

#include <algorithm>

REGISTER_GATEWAY_FLOW(gwSMSBrana, TSMSBranaFlow)

namespace {

const char kGatewayName[] = "SMS-Brana.sk";

}  // namespace

void TSMSBranaFlow::StartStatus(const TPKonto& account) {
  StartStatusLogin(account, &TSMSBranaFlow::SBLoginResult);
}

// Every send request carries the credentials: a send needs no login first.
void TSMSBranaFlow::StartSend(const TPKonto& account) {
  TSMSBranaEngine& engine = RenewEngine<TSMSBranaEngine>();
  engine.OnSendResult = Handler(&TSMSBranaFlow::SBSendResult);
  engine.SetCredentials(account.Login, account.Password);
  StartSending(engine);
}

// An OK reply whose amount is not a number tells nothing about the credit: it is reported as
// an unknown failure rather than as a credit of -1.
void TSMSBranaFlow::SBLoginResult(TSMSBranaEngine*, bool Success, int ErrorCode,
                                  std::string ErrorText, bool LoggedIn, long double Credit) {
  if (!BeginFinal(Success, ErrorCode, ErrorText, kGatewayName)) return;
  if (LoggedIn && Credit != CREDIT_UNKNOWN) {
    LogCredit(Credit);
    Front().OperationFinished(TOutcome::Success);
    return;
  }
  Log("Nepodarilo sa zistiť stav!\r\n\r\n", S::BoldMaroon);
  if (!LoggedIn && Credit == CREDIT_AUTH_FAILED)
    LogBytes(ErrorText, S::Plain);
  else
    Log("Neznáma chyba.", S::Plain);
  Front().OperationFinished(TOutcome::Refused);
}

void TSMSBranaFlow::SBSendResult(TSMSBranaEngine* Sender, TBaseResultList Results) {
  Flow().FinishOperation();
  Flow().WriteAccountHeader(kGatewayName);
  Log("Text:\r\n", S::Plain);
  LogBytes(Sender->Text + "\r\n\r\n", S::Grey);
  // Taken once: a setting may empty the composer after the first recipient's history entry.
  const std::string typed = Front().MessageText();
  bool anyFailed = false;
  for (const TBaseResult& result : Results)
    if (!WriteResult(result, typed, Results.size() == 1)) anyFailed = true;
  const bool allSent =
      !Results.empty() && std::all_of(Results.begin(), Results.end(), [](const TBaseResult& r) {
        return r.Success && r.Status == ssSent;
      });
  Front().OperationFinished(allSent     ? TOutcome::Success
                            : anyFailed ? TOutcome::RequestFailed
                                        : TOutcome::Refused);
  Sender->Logout();
}

bool TSMSBranaFlow::WriteResult(const TBaseResult& result, const std::string& typed, bool onlyOne) {
  Log("Tel. číslo: ", S::BoldBlack);
  LogBytes(result.Number + "\r\n", S::Grey);
  if (!result.Success) {
    // The reporter's line ends without a line break; the next recipient starts below it.
    Flow().HandleErrorMsg(result.ErrorText, result.ErrorCode);
    LogBytes("\r\n\r\n", S::Plain);
    return false;
  }
  if (result.Status == ssSent) {
    Log("Správa bola úspešne odoslaná!\r\n", S::BoldGreen);
  } else if (!result.ErrorText.empty()) {
    Log("SMS správa nebola odoslaná.\r\n", S::BoldMaroon);
    LogBytes(result.ErrorText + "\r\n", S::Plain);
  } else {
    Log("SMS správa nebola odoslaná. (Neznáma chyba)\r\n", S::BoldMaroon);
  }
  Flow().SendedOK(typed, result.Number);
  Log("\r\nCena SMS správy [v kreditoch]:", S::Plain);
  if (onlyOne) {
    LogBytes(FormatFigure(result.Price) + "\r\n", S::Grey);
    Log("Zostavajúci kredit: ", S::Plain);
    LogBytes(FormatFigure(result.Credit) + "\r\n\r\n", S::BoldNavy);
  } else {
    LogBytes(FormatFigure(result.Price) + "\r\n\r\n", S::Grey);
  }
  return true;
}
