#include "flow/GoSMSFlow.h"

REGISTER_GATEWAY_FLOW(gwGoSMS, TGoSMSFlow)

void TGoSMSFlow::StartStatus(const TPKonto& account) {
  TGoSMSEngine& engine = RenewEngine<TGoSMSEngine>();
  engine.OnLoginResult = Handler(&TGoSMSFlow::GoLoginResult);
  engine.Login(account.Login, account.Password, false);
}

void TGoSMSFlow::StartSend(const TPKonto& account) {
  TGoSMSEngine& engine = RenewEngine<TGoSMSEngine>();
  engine.OnLoginResult = Handler(&TGoSMSFlow::GoLoginResult2);
  engine.OnSendResult = Handler(&TGoSMSFlow::GoSendResult);
  engine.Login(account.Login, account.Password, true);
}

void TGoSMSFlow::GoLoginResult(TGoSMSEngine*, bool Success, int ErrorCode, std::string ErrorText,
                               bool LoggedIn, long double Credit) {
  Flow().FinishOperation();
  if (!Success) {
    Flow().EndWithFailedRequest(ErrorText, ErrorCode);
    return;
  }
  Flow().WriteAccountHeader("GoSMS.sk");
  TOutcome outcome = TOutcome::Refused;
  if (Credit == CREDIT_AUTH_FAILED) {
    Log("Nepodarilo sa prihlásiť!\r\n", S::BoldMaroon);
    Log("Zadali ste nesprávne prihlasovacie meno alebo heslo.", S::Plain);
  } else if (Credit == CREDIT_SERVICE_ERROR) {
    Log("Neznáma chyba!\r\n\r\n", S::BoldMaroon);
  } else if (LoggedIn && Credit != CREDIT_UNKNOWN) {
    Log("Aktuálny stav kreditu: ", S::Plain);
    LogBytes(FormatFigure(Credit), S::BoldNavy);
    outcome = TOutcome::Success;
  } else if (LoggedIn) {
    Log("Nepodarilo sa zistiť stav kreditu!\r\n\r\n", S::BoldMaroon);
  }
  Front().OperationFinished(outcome);
}

void TGoSMSFlow::GoLoginResult2(TGoSMSEngine* Sender, bool Success, int ErrorCode,
                                std::string ErrorText, bool LoggedIn, long double) {
  Front().ClearLog();
  if (!Success) {
    Flow().StopAfterLogin();
    Flow().EndWithFailedRequest(ErrorText, ErrorCode);
    return;
  }
  if (LoggedIn) {
    const std::vector<std::string> recipients = Flow().RecipientList();
    Sender->Send(Flow().AnnounceSending(), recipients);  // the waiting bar stays
    return;
  }
  Front().HideWaitingBar();
  Flow().WriteAccountHeader("GoSMS.sk");
  Log("Správa nebola odoslaná\r\n\r\n", S::BoldMaroon);
  Log("Nepodarilo sa prihlásiť! Pravdepodobne ste zadali nesprávne prihlasovacie meno alebo "
      "heslo.",
      S::Plain);
  Flow().StopAfterLogin();
  Front().OperationFinished(TOutcome::Refused);
}

void TGoSMSFlow::GoSendResult(TGoSMSEngine*, bool Success, int ErrorCode, std::string ErrorText,
                              std::uint8_t SendStatus, long double Credit, long double Price) {
  Flow().FinishOperation();
  if (!Success) {
    Flow().EndWithFailedRequest(ErrorText, ErrorCode);
    return;
  }
  Flow().WriteAccountHeader("GoSMS.sk");
  if (Credit == CREDIT_AUTH_FAILED) {
    Log("Správa nebola odoslaná!\r\n", S::BoldMaroon);
    Log("Nepodarilo sa prihlásiť! Zadali ste nesprávne prihlasovacie meno alebo heslo.", S::Plain);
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
  if (reason) {
    Log("SMS správa nebola odoslaná.\r\n", S::BoldMaroon);
    Log(reason, S::Plain);
  }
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
