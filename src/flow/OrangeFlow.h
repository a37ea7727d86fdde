#pragma once
// Orangeportal's status check and send in the flow, and its three result handlers.

#include "flow/GatewayFlow.h"
#include "gateways/smsOrangeportal.h"

class TOrangeFlow final : public TGatewayFlow {
 public:
  using TGatewayFlow::TGatewayFlow;

  void StartStatus(const TPKonto& account) override;
  void StartSend(const TPKonto& account) override;

  // The status handler, the login handler of the send and the send handler.
  void OPLoginResult(TOrangeEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                     bool LoggedIn, int Remaining, std::string UsageText);
  void OPLoginResult2(TOrangeEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                      bool LoggedIn, int Remaining, std::string UsageText);
  void OPSendResult(TOrangeEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                    TRecipientList Recipients, std::uint8_t SendStatus);
};
