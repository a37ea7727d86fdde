#include "flow/O2SKFlow.h"

#include "core/Funkcie.h"

REGISTER_GATEWAY_FLOW(gwO2SK, TO2SKFlow)

namespace {

const char kGatewayName[] = "O2 SK";

bool Ready(bool loggedIn, int loginStatus) { return loggedIn && loginStatus == O2SK_ESMS_ACTIVE; }

}  // namespace

void TO2SKFlow::StartStatus(const TPKonto& account) {
  StartStatusLogin(account, &TO2SKFlow::O2SKLoginResult);
}

void TO2SKFlow::StartSend(const TPKonto& account) {
  StartSendLogin(account, &TO2SKFlow::O2SKLoginResult2, &TO2SKFlow::O2SKSendResult);
}

void TO2SKFlow::WriteLoginCode(int loginStatus) {
  const char* line = "Neznáma chyba.";
  switch (loginStatus) {
    case O2SK_LOGIN_REFUSED:
      line = "Nepodarilo sa prihlásiť! Zadali ste nesprávne prihlasovacie meno alebo heslo.";
      break;
    case O2SK_ACCOUNT_LOCKED:
      line = "Vaše konto bolo zablokované – kontaktujte zákaznícku linku 949.";
      break;
    case O2SK_NO_ESMS:
      line = "Na Vašom konte nie je aktivovaná služba eSMS neobmedzene.";
      break;
    case O2SK_LAST_ATTEMPT:
      line =
          "Nepodarilo sa prihlásiť! Zadali ste nesprávne prihlasovacie meno alebo heslo. Zostáva "
          "Vám posledný pokus pre zadanie správneho mena a hesla.";
      break;
    default:
      break;
  }
  Log(line, S::BoldMaroon);
}

void TO2SKFlow::O2SKLoginResult(TO2SKEngine*, bool Success, int ErrorCode, std::string ErrorText,
                                bool LoggedIn, int LoginStatus) {
  if (!BeginFinal(Success, ErrorCode, ErrorText, kGatewayName)) return;
  if (Ready(LoggedIn, LoginStatus)) {
    Log("Na Vašom konte je služba eSMS neobmedzene aktivovaná, SMS možete odosielať.",
        S::BoldGreen);
    Front().OperationFinished(TOutcome::Success);
    return;
  }
  WriteLoginCode(LoginStatus);
  Front().OperationFinished(TOutcome::Refused);
}

void TO2SKFlow::O2SKLoginResult2(TO2SKEngine* Sender, bool Success, int ErrorCode,
                                 std::string ErrorText, bool LoggedIn, int LoginStatus) {
  if (!BeginSendLogin(Success, ErrorCode, ErrorText)) return;
  if (Ready(LoggedIn, LoginStatus)) {
    StartSending(*Sender);
    return;
  }
  EndRefusedSendLogin(kGatewayName, [&] {
    Log("Správa nebola odoslaná!\r\n\r\n", S::BoldMaroon);
    WriteLoginCode(LoginStatus);
  });
}

// Every recipient gets its lines and, when the request completed, its own history entry,
// whatever the portal said of it.
void TO2SKFlow::O2SKSendResult(TO2SKEngine*, TBaseResultList Results) {
  // Taken before the first history entry, whose after-send settings may empty the message.
  const std::string typed = Front().MessageText();
  Flow().FinishOperation();
  Flow().WriteAccountHeader(kGatewayName);
  Log("Text:\r\n", S::Plain);
  LogBytes(RemoveDiacritics(typed) + "\r\n\r\n", S::Grey);
  bool anyFailed = false;
  bool allSent = !Results.empty();
  for (const TBaseResult& r : Results) {
    Log("Tel. číslo: ", S::BoldBlack);
    LogBytes(r.Number + "\r\n", S::Grey);
    if (!r.Success) {
      Flow().HandleErrorMsg(r.ErrorText + "\r\n\r\n", r.ErrorCode);
      anyFailed = true;
      allSent = false;
      continue;
    }
    switch (r.Status) {
      case ssSent:
        Log("Správa bola úspešne odoslaná!\r\n\r\n", S::BoldGreen);
        break;
      case ssFormResubmitted:
        Log("Formulár je možné odoslať iba raz!\r\n\r\n", S::BoldMaroon);
        break;
      case ssBadNumber:
        Log("Zadané telefónne číslo je neplatné!\r\n\r\n", S::BoldMaroon);
        break;
      case ssNoService:
        Log("Ľutujeme, SMS brána na neobmedzené odosielanie eSMS v SR, do ČR a ďalších "
            "obľúbených krajín je dostupná len pre O2 Fér zákazníkov s aktivovaným balíčkom "
            "eSMS + 50 min.\r\n\r\n",
            S::BoldMaroon);
        break;
      case ssFairUseExceeded:
        Log("Ľutujeme, SMS správu nie je možné odoslať. Bola prekročená hranica férového "
            "využívania služby.\r\n\r\n",
            S::BoldMaroon);
        break;
      case ssFailed:
        Log("SMS správa pravdepodobne nebola odoslaná.\r\n\r\n", S::BoldMaroon);
        break;
      case ssNotSent:
        Log("SMS správa nebola odosielaná.\r\n\r\n", S::BoldGrey);
        break;
      default:
        break;
    }
    if (r.Status != ssSent) allSent = false;
    Flow().SendedOK(typed, r.Number);
  }
  Front().OperationFinished(anyFailed ? TOutcome::RequestFailed
                            : allSent ? TOutcome::Success
                                      : TOutcome::Refused);
}
