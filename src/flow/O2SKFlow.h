#pragma once
// O2 SK's status check and send in the flow, and its three result handlers. The portal
// login lives on in the account's cookie jar; neither operation logs out.

#include "flow/GatewayFlow.h"
#include "gateways/smsO2SK.h"

class TO2SKFlow final : public TGatewayFlow {
 public:
  using TGatewayFlow::TGatewayFlow;

  void StartStatus(const TPKonto& account) override;
  void StartSend(const TPKonto& account) override;

  // The status handler, the login handler of the send and the send handler.
  void O2SKLoginResult(TO2SKEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                       bool LoggedIn, int LoginStatus);
  void O2SKLoginResult2(TO2SKEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                        bool LoggedIn, int LoginStatus);
  void O2SKSendResult(TO2SKEngine* Sender, TBaseResultList Results);

 private:
  // The line for a login code that is not a success.
  void WriteLoginCode(int loginStatus);
};
