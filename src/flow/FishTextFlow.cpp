#include "flow/FishTextFlow.h"

#include "core/Funkcie.h"

REGISTER_GATEWAY_FLOW(gwFishText, TFishTextFlow)

namespace {

const char kGatewayName[] = "FishText.com";

}  // namespace

void TFishTextFlow::StartStatus(const TPKonto& account) {
  StartStatusLogin(account, &TFishTextFlow::FTLoginResult);
}

void TFishTextFlow::StartSend(const TPKonto& account) {
  StartSendLogin(account, &TFishTextFlow::FTLoginResult2, &TFishTextFlow::FTSendResult);
}

void TFishTextFlow::WriteReason(long double Credit) {
  Log(Credit == CREDIT_AUTH_FAILED ? "Nesprávne meno alebo heslo." : "Neznáma chyba.", S::Plain);
}

// No logout follows a status check. A balance that could not be read is no balance: it is
// reported as a failure rather than shown as the figure -1.
void TFishTextFlow::FTLoginResult(TFishTextEngine*, bool Success, int ErrorCode,
                                  std::string ErrorText, bool LoggedIn, long double Credit) {
  if (!BeginFinal(Success, ErrorCode, ErrorText, kGatewayName)) return;
  if (LoggedIn && Credit != CREDIT_UNKNOWN) {
    LogCredit(Credit);
    Front().OperationFinished(TOutcome::Success);
    return;
  }
  Log("Nepodarilo sa zistiť stav!\r\n\r\n", S::BoldMaroon);
  WriteReason(Credit);
  Front().OperationFinished(TOutcome::Refused);
}

void TFishTextFlow::FTLoginResult2(TFishTextEngine* Sender, bool Success, int ErrorCode,
                                   std::string ErrorText, bool LoggedIn, long double Credit) {
  if (!BeginSendLogin(Success, ErrorCode, ErrorText)) return;
  if (LoggedIn) {
    StartSending(*Sender);
    return;
  }
  EndRefusedSendLogin(kGatewayName, [&] {
    Log("Správa nebola odoslaná!\r\n\r\n", S::BoldMaroon);
    WriteReason(Credit);
  });
}

// Whatever the outcome, the engine logs out (no request) before the operation ends. A reply
// without "Message sent" leaves the outcome open, so the message is still recorded; a send
// that ended at the form never went out and is not.
void TFishTextFlow::FTSendResult(TFishTextEngine* Sender, bool Success, int ErrorCode,
                                 std::string ErrorText, std::uint8_t SendStatus, long double) {
  EndSendWithLogout(*Sender, Success, ErrorCode, ErrorText, kGatewayName, [&] {
    const bool sent = SendStatus == ssSent;
    if (sent)
      Log("Správa bola úspešne odoslaná!\r\n", S::BoldGreen);
    else
      Log("SMS správa pravdepodobne nebola odoslaná.\r\n", S::BoldMaroon);
    const std::string typed = Front().MessageText();
    Log("\r\nText:\r\n", S::Plain);
    LogBytes(RemoveDiacritics(typed) + "\r\n\r\n", S::Grey);
    if (!Sender->MessageField.empty()) Flow().SendedOK(typed, "");
    return sent ? TOutcome::Success : TOutcome::Refused;
  });
}
