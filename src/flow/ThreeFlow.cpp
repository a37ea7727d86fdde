#include "flow/ThreeFlow.h"

#include "core/CodePage.h"
#include "core/Funkcie.h"

REGISTER_GATEWAY_FLOW(gwThree, TThreeFlow)

namespace {

const char kGatewayName[] = "Three.ie";

}  // namespace

void TThreeFlow::StartStatus(const TPKonto& account) {
  StartStatusLogin(account, &TThreeFlow::O2LoginResult);
}

void TThreeFlow::StartSend(const TPKonto& account) {
  StartSendLogin(account, &TThreeFlow::O2LoginResult2, &TThreeFlow::O2SendResult);
}

void TThreeFlow::WriteRefusal(int Remaining, bool beforeSend) {
  const std::string refused = beforeSend ? "Nepodarilo sa prihlásiť! " : "";
  switch (Remaining) {
    case THREE_SERVICE_DOWN:
      Log(refused + "Služba na serveri O2 je dočasne nedostupná. Skúste neskôr.", S::Plain);
      return;
    case THREE_LOGIN_REFUSED:
      Log(refused + "Zadali ste nesprávne prihlasovacie meno alebo heslo.", S::Plain);
      return;
    case THREE_ACCOUNT_LOCKED:
      Log(refused +
              "Prekročili ste maximálny počet možných pokusov prihlásenia sa. Váš účet bol "
              "zablokovaný. Prosím kontaktujte support.",
          S::Plain);
      return;
    default:
      break;
  }
  if (Remaining > THREE_BAD_CODE) {
    Log("Neznáma chyba.", S::Plain);
    return;
  }
  Log("Nesprávne zadaný Security Code.", S::Plain);
  if (Remaining < THREE_BAD_CODE)
    Log("\r\nPočet zostávajúcich pokusov: " + std::to_string(THREE_BAD_CODE - Remaining), S::Plain);
}

void TThreeFlow::O2LoginResult(TThreeEngine*, bool Success, int ErrorCode, std::string ErrorText,
                               bool LoggedIn, int Remaining) {
  if (!BeginFinal(Success, ErrorCode, ErrorText, kGatewayName)) return;
  if (LoggedIn) {
    Log("Počet zostavajúcich správ pre tento mesiac: ", S::Plain);
    LogBytes(std::to_string(Remaining), S::BoldNavy);
    Front().OperationFinished(TOutcome::Success);
    return;
  }
  Log("Nepodarilo sa prihlásiť!\r\n\r\n", S::BoldMaroon);
  WriteRefusal(Remaining, false);
  Front().OperationFinished(TOutcome::Refused);
}

void TThreeFlow::O2LoginResult2(TThreeEngine* Sender, bool Success, int ErrorCode,
                                std::string ErrorText, bool LoggedIn, int Remaining) {
  if (!BeginSendLogin(Success, ErrorCode, ErrorText)) return;
  if (LoggedIn) {
    StartSending(*Sender);
    return;
  }
  EndRefusedSendLogin(kGatewayName, [&] {
    Log("Správa nebola odoslaná!\r\n\r\n", S::BoldMaroon);
    WriteRefusal(Remaining, true);
  });
}

void TThreeFlow::O2SendResult(TThreeEngine*, bool Success, int ErrorCode, std::string ErrorText,
                              std::uint8_t SendStatus, int) {
  if (!BeginFinal(Success, ErrorCode, ErrorText, kGatewayName)) return;
  if (SendStatus == ssNoCredit) {
    LogRefusal("SMS správa nebola odoslaná.\r\n",
               "Pre tento mesiac už nemáte žiadne voľné SMS.\r\n");
    Front().OperationFinished(TOutcome::Refused);
    return;
  }
  if (SendStatus != ssSent) {
    Log("SMS správa pravdepodobne nebola odoslaná.\r\n", S::BoldMaroon);
    Front().OperationFinished(TOutcome::Refused);
    return;
  }
  // The numbers as typed: the multi-number field unchanged, or prefix and number.
  const TRecipientFields fields = Front().Recipients();
  const std::string typed = Front().MessageText();
  Log("Správa bola úspešne odoslaná!\r\n", S::BoldGreen);
  Log("\r\nTel. číslo: \r\n", S::Plain);
  LogBytes((fields.Bulk ? fields.BulkNumbers : fields.Prefix + fields.Number) + "\r\n\r\n",
           S::Grey);
  Log("Text:\r\n", S::Plain);
  LogBytes(RemoveDiacritics(typed) + "\r\n\r\n", S::Grey);
  Flow().SendedOK(typed, "");  // the history takes the numbers from the fields
  Front().OperationFinished(TOutcome::Success);
}
