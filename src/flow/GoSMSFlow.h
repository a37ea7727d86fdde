#pragma once
// GoSMS.sk's status check and send in the flow, and its three result handlers.

#include "flow/GatewayFlow.h"
#include "gateways/smsGoSMS.h"

class TGoSMSFlow final : public TGatewayFlow {
 public:
  using TGatewayFlow::TGatewayFlow;

  void StartStatus(const TPKonto& account) override;
  void StartSend(const TPKonto& account) override;

  // The status handler, the login handler of the send and the send handler.
  void GoLoginResult(TGoSMSEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                     bool LoggedIn, long double Credit);
  void GoLoginResult2(TGoSMSEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                      bool LoggedIn, long double Credit);
  void GoSendResult(TGoSMSEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                    std::uint8_t SendStatus, long double Credit, long double Price);
};
