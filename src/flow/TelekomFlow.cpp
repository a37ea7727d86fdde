#include "flow/TelekomFlow.h"

#include "core/Funkcie.h"

REGISTER_GATEWAY_FLOW(gwTelekom, TTelekomFlow)

void TTelekomFlow::StartStatus(const TPKonto& account) {
  TTelekomEngine& engine = RenewEngine<TTelekomEngine>();
  engine.OnLoginResult = Handler(&TTelekomFlow::TMLoginResult);
  engine.Login(account.Login, account.Password);
}

void TTelekomFlow::StartSend(const TPKonto& account) {
  TTelekomEngine& engine = RenewEngine<TTelekomEngine>();
  engine.OnLoginResult = Handler(&TTelekomFlow::TMLoginResult2);
  engine.OnSendResult = Handler(&TTelekomFlow::TMSendResult);
  engine.Login(account.Login, account.Password);
}

void TTelekomFlow::WriteLoginRefused(int Credit) {
  Flow().WriteAccountHeader("Telekom");
  if (Credit == TM_CONSENT_REQUIRED) {
    Log("Na prístup do portálu Môj Telekom je potrebný súhlas s podmienkami používania.\r\n\r\n",
        S::BoldMaroon);
    Log("Musíte sa najprv prihlásiť do portálu Môj Telekom cez webový prehliadač a odsúhlasiť "
        "podmienky používania.",
        S::Plain);
  } else if (Credit == TM_LOGIN_REFUSED) {
    Log("Nepodarilo sa prihlásiť!\r\n\r\n", S::BoldMaroon);
    Log("Zadali ste nesprávne prihlasovacie meno alebo heslo.", S::Plain);
  } else {
    Log("Nepodarilo sa prihlásiť!\r\n\r\n", S::BoldMaroon);
    Log("Pravdepodobne ste zadali nesprávne prihlasovacie meno alebo heslo.", S::Plain);
  }
}

void TTelekomFlow::TMLoginResult(TTelekomEngine* Sender, bool Success, int ErrorCode,
                                 std::string ErrorText, bool LoggedIn, int Credit) {
  Flow().FinishOperation();
  if (!Success) {
    Flow().EndWithFailedRequest(ErrorText, ErrorCode);
    return;
  }
  if (!LoggedIn) {
    WriteLoginRefused(Credit);
    Front().OperationFinished(TOutcome::Refused);
    return;
  }
  Flow().WriteAccountHeader("Telekom");
  Log("Aktuálny stav TZK kreditov je: ", S::Plain);
  LogBytes(std::to_string(Credit), S::BoldNavy);
  Sender->Logout();
  // A balance the page did not show is no status read.
  Front().OperationFinished(Credit >= 0 ? TOutcome::Success : TOutcome::Refused);
}

void TTelekomFlow::TMLoginResult2(TTelekomEngine* Sender, bool Success, int ErrorCode,
                                  std::string ErrorText, bool LoggedIn, int Credit) {
  Front().ClearLog();
  if (!Success) {
    Flow().StopAfterLogin();
    Flow().EndWithFailedRequest(ErrorText, ErrorCode);
    return;
  }
  if (LoggedIn) {
    const std::vector<std::string> recipients = Flow().RecipientList();
    const std::string text = Flow().AnnounceSending();
    const TSendOptions options = Front().SendOptions();
    // The waiting bar and the buttons stay: the operation goes on.
    Sender->Send(text, recipients, options.Flash, options.Archive, options.DeliveryReport);
    return;
  }
  Front().HideWaitingBar();
  WriteLoginRefused(Credit);
  Flow().StopAfterLogin();
  Front().OperationFinished(TOutcome::Refused);
}

void TTelekomFlow::TMSendResult(TTelekomEngine* Sender, bool Success, int ErrorCode,
                                std::string ErrorText, bool Sent, bool, int Credit) {
  Flow().FinishOperation();
  TOutcome outcome = TOutcome::RequestFailed;
  if (!Success) {
    Flow().HandleErrorMsg(ErrorText, ErrorCode);
  } else {
    Flow().WriteAccountHeader("Telekom");
    if (Sent) {
      const std::string typed = Front().MessageText();
      Log("Správa bola úspešne odoslaná\r\n\r\n", S::BoldGreen);
      Log("Tel. číslo(čísla):\r\n", S::Plain);
      LogBytes(Flow().RecipientsShown() + "\r\n\r\n", S::Grey);
      Log("Text:\r\n", S::Plain);
      LogBytes(RemoveDiacritics(typed) + "\r\n", S::Grey);
      Flow().SendedOK(typed, "");
      outcome = TOutcome::Success;
    } else {
      Log("Správa nebola odoslaná\r\n\r\n", S::BoldMaroon);
      Log("Možná príčina: nedostatok TZK kreditov.", S::Plain);
      outcome = TOutcome::Refused;
    }
    Log("\r\nZostavajúci počet kreditov: ", S::Plain);
    LogBytes(std::to_string(Credit), S::BoldNavy);
  }
  // The portal's session ends whatever became of the message.
  Sender->Logout();
  Front().OperationFinished(outcome);
}
