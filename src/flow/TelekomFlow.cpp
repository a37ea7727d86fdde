#include "flow/TelekomFlow.h"

#include "core/Funkcie.h"

REGISTER_GATEWAY_FLOW(gwTelekom, TTelekomFlow)

namespace {

const char kGatewayName[] = "Telekom";

}  // namespace

void TTelekomFlow::StartStatus(const TPKonto& account) {
  StartStatusLogin(account, &TTelekomFlow::TMLoginResult);
}

void TTelekomFlow::StartSend(const TPKonto& account) {
  StartSendLogin(account, &TTelekomFlow::TMLoginResult2, &TTelekomFlow::TMSendResult);
}

void TTelekomFlow::WriteLoginRefused(int Credit) {
  if (Credit == TM_CONSENT_REQUIRED)
    LogRefusal(
        "Na prístup do portálu Môj Telekom je potrebný súhlas s podmienkami používania.\r\n\r\n",
        "Musíte sa najprv prihlásiť do portálu Môj Telekom cez webový prehliadač a odsúhlasiť "
        "podmienky používania.");
  else if (Credit == TM_LOGIN_REFUSED)
    LogRefusal("Nepodarilo sa prihlásiť!\r\n\r\n",
               "Zadali ste nesprávne prihlasovacie meno alebo heslo.");
  else
    LogRefusal("Nepodarilo sa prihlásiť!\r\n\r\n",
               "Pravdepodobne ste zadali nesprávne prihlasovacie meno alebo heslo.");
}

void TTelekomFlow::TMLoginResult(TTelekomEngine* Sender, bool Success, int ErrorCode,
                                 std::string ErrorText, bool LoggedIn, int Credit) {
  if (!BeginFinal(Success, ErrorCode, ErrorText, kGatewayName)) return;
  if (!LoggedIn) {
    WriteLoginRefused(Credit);
    Front().OperationFinished(TOutcome::Refused);
    return;
  }
  Log("Aktuálny stav TZK kreditov je: ", S::Plain);
  LogBytes(std::to_string(Credit), S::BoldNavy);
  Sender->Logout();
  // A balance the page did not show is no status read.
  Front().OperationFinished(Credit >= 0 ? TOutcome::Success : TOutcome::Refused);
}

void TTelekomFlow::TMLoginResult2(TTelekomEngine* Sender, bool Success, int ErrorCode,
                                  std::string ErrorText, bool LoggedIn, int Credit) {
  if (!BeginSendLogin(Success, ErrorCode, ErrorText)) return;
  if (LoggedIn) {
    const TSendOptions options = Front().SendOptions();
    StartSending(*Sender, options.Flash, options.Archive, options.DeliveryReport);
    return;
  }
  EndRefusedSendLogin(kGatewayName, [&] { WriteLoginRefused(Credit); });
}

void TTelekomFlow::TMSendResult(TTelekomEngine* Sender, bool Success, int ErrorCode,
                                std::string ErrorText, bool Sent, bool, int Credit) {
  // The portal's session ends whatever became of the message.
  EndSendWithLogout(*Sender, Success, ErrorCode, ErrorText, kGatewayName, [&] {
    TOutcome outcome = TOutcome::Refused;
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
      LogRefusal("Správa nebola odoslaná\r\n\r\n", "Možná príčina: nedostatok TZK kreditov.");
    }
    Log("\r\nZostavajúci počet kreditov: ", S::Plain);
    LogBytes(std::to_string(Credit), S::BoldNavy);
    return outcome;
  });
}
