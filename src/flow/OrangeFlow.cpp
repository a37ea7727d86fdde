#include "flow/OrangeFlow.h"

#include "core/Funkcie.h"

REGISTER_GATEWAY_FLOW(gwOrangeportal, TOrangeFlow)

namespace {

const char kGateway[] = "Orangeportal";

// The word after a count of messages: " správu" for 1, " správy" for 2 to 4, " správ" for
// any other count.
const char* MessagesEnding(int count) {
  if (count == 1) return " správu";
  if (count >= 2 && count <= 4) return " správy";
  return " správ";
}

}  // namespace

void TOrangeFlow::StartStatus(const TPKonto& account) {
  StartStatusLogin(account, &TOrangeFlow::OPLoginResult);
}

void TOrangeFlow::StartSend(const TPKonto& account) {
  StartSendLogin(account, &TOrangeFlow::OPLoginResult2, &TOrangeFlow::OPSendResult);
}

void TOrangeFlow::OPLoginResult(TOrangeEngine* Sender, bool Success, int ErrorCode,
                                std::string ErrorText, bool LoggedIn, int Remaining,
                                std::string UsageText) {
  if (!BeginFinal(Success, ErrorCode, ErrorText, kGateway)) return;
  if (!LoggedIn) {
    LogRefusal("Nepodarilo sa prihlásiť!\r\n\r\n",
               "Pravdepodobne ste zadali nesprávne prihlasovacie meno alebo heslo.");
    Front().OperationFinished(TOutcome::Refused);
    return;
  }
  const char* ending = "";
  if (Remaining == smsOrangeportal::kRemainingUnknown) {
    Log("Nepodarilo sa zistiť počet zostavajúcich SMS správ.", S::Plain);
  } else {
    Log("Môžete odoslať ešte: ", S::Bold);
    LogBytes(std::to_string(Remaining), S::BoldNavy);
    ending = MessagesEnding(Remaining);
  }
  Log(std::string(ending) + "\r\n", S::Bold);
  if (!UsageText.empty()) LogBytes(UsageText, S::Plain);
  Sender->Logout();
  Front().OperationFinished(Remaining == smsOrangeportal::kRemainingUnknown ? TOutcome::Refused
                                                                            : TOutcome::Success);
}

void TOrangeFlow::OPLoginResult2(TOrangeEngine* Sender, bool Success, int ErrorCode,
                                 std::string ErrorText, bool LoggedIn, int, std::string UsageText) {
  if (!BeginSendLogin(Success, ErrorCode, ErrorText)) return;
  if (LoggedIn) {
    // Only accounts with prepaid messages are told their usage; the portal shows them the
    // longer form.
    StartSending(*Sender, Front().SendOptions().Flash, !UsageText.empty());
    return;
  }
  EndRefusedSendLogin(kGateway, [this] {
    LogRefusal("Správa nebola odoslaná\r\n\r\n",
               "Nepodarilo sa prihlásiť! Pravdepodobne ste zadali nesprávne prihlasovacie meno "
               "alebo heslo.");
  });
}

void TOrangeFlow::OPSendResult(TOrangeEngine* Sender, bool Success, int ErrorCode,
                               std::string ErrorText, TRecipientList, std::uint8_t SendStatus) {
  EndSendWithLogout(*Sender, Success, ErrorCode, ErrorText, kGateway, [&] {
    switch (SendStatus) {
      case ssNoCredit:
        LogRefusal("SMS správa nebola odoslaná.\r\n",
                   "SMS správa obsahuje počet adresátov presahujúci limit možného počtu "
                   "odosielaných správ za mesiac.\r\n");
        break;
      case ssBadNumber:
        LogRefusal(
            "SMS správa nebola odoslaná.\r\n",
            "Minimálne jedno zadané číslo nie je platným číslom v sieti Orange Slovensko\r\n");
        break;
      case ssSent:
        Log("Správa bola úspešne odoslaná do SMS centra!\r\n", S::BoldGreen);
        break;
      default:
        Log("Nepodarilo sa zistiť či bola správa odoslaná!\r\n", S::Bold);
        break;
    }
    const std::string typed = Front().MessageText();
    Log("\r\nText:\r\n", S::Plain);
    LogBytes(RemoveDiacritics(typed) + "\r\n", S::BoldGrey);
    // The portal's refusals say the message will not go out; it is kept in the composer and
    // stays out of the history. An undetermined outcome may have gone out.
    const bool refused = SendStatus == ssNoCredit || SendStatus == ssBadNumber;
    if (!refused) Flow().SendedOK(typed, "");
    return SendStatus == ssSent ? TOutcome::Success : TOutcome::Refused;
  });
}
