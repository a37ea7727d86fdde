#include "flow/GoSMSFlow.h"

REGISTER_GATEWAY_FLOW(gwGoSMS, TGoSMSFlow)

namespace {

const char kGatewayName[] = "GoSMS.sk";

}  // namespace

void TGoSMSFlow::StartStatus(const TPKonto& account) {
  StartStatusLogin(account, &TGoSMSFlow::GoLoginResult, false);
}

// The login before a send only fetches the token.
void TGoSMSFlow::StartSend(const TPKonto& account) {
  StartSendLogin(account, &TGoSMSFlow::GoLoginResult2, &TGoSMSFlow::GoSendResult, true);
}

void TGoSMSFlow::GoLoginResult(TGoSMSEngine*, bool Success, int ErrorCode, std::string ErrorText,
                               bool LoggedIn, long double Credit) {
  if (!BeginFinal(Success, ErrorCode, ErrorText, kGatewayName)) return;
  TOutcome outcome = TOutcome::Refused;
  if (Credit == CREDIT_AUTH_FAILED) {
    LogRefusal("Nepodarilo sa prihlásiť!\r\n",
               "Zadali ste nesprávne prihlasovacie meno alebo heslo.");
  } else if (Credit == CREDIT_SERVICE_ERROR) {
    Log("Neznáma chyba!\r\n\r\n", S::BoldMaroon);
  } else if (LoggedIn && Credit != CREDIT_UNKNOWN) {
    LogCredit(Credit);
    outcome = TOutcome::Success;
  } else if (LoggedIn) {
    Log("Nepodarilo sa zistiť stav kreditu!\r\n\r\n", S::BoldMaroon);
  }
  Front().OperationFinished(outcome);
}

void TGoSMSFlow::GoLoginResult2(TGoSMSEngine* Sender, bool Success, int ErrorCode,
                                std::string ErrorText, bool LoggedIn, long double) {
  if (!BeginSendLogin(Success, ErrorCode, ErrorText)) return;
  if (LoggedIn) {
    StartSending(*Sender);
    return;
  }
  EndRefusedSendLogin(kGatewayName, [this] {
    LogRefusal("Správa nebola odoslaná\r\n\r\n",
               "Nepodarilo sa prihlásiť! Pravdepodobne ste zadali nesprávne prihlasovacie meno "
               "alebo heslo.");
  });
}

void TGoSMSFlow::GoSendResult(TGoSMSEngine*, bool Success, int ErrorCode, std::string ErrorText,
                              std::uint8_t SendStatus, long double Credit, long double Price) {
  if (!BeginFinal(Success, ErrorCode, ErrorText, kGatewayName)) return;
  if (Credit == CREDIT_AUTH_FAILED) {
    LogRefusal("Správa nebola odoslaná!\r\n",
               "Nepodarilo sa prihlásiť! Zadali ste nesprávne prihlasovacie meno alebo heslo.");
    Front().OperationFinished(TOutcome::Refused);
    return;
  }
  const char* reason = nullptr;
  switch (SendStatus) {
    case ssNoCredit:
      reason = "Nemáte dostatok kreditu pre odoslanie správy.";
      break;
    case ssBadNumber:
      reason = "Zadali ste nespávne číslo.";
      break;
    case ssFailed:
      reason = "Neznáma chyba.";
      break;
    default:
      break;
  }
  if (reason) LogRefusal("SMS správa nebola odoslaná.\r\n", reason);
  if (SendStatus != ssSent) {
    Front().OperationFinished(TOutcome::Refused);
    return;
  }
  Flow().WriteSentReport();
  Log("Cena SMS správy:\r\n", S::Plain);
  LogBytes(FormatFigure(Price) + "\r\n\r\n", S::Grey);
  Log("Zostavajúci kredit: ", S::Plain);
  LogBytes(FormatFigure(Credit), S::BoldNavy);
  Front().OperationFinished(TOutcome::Success);
}
