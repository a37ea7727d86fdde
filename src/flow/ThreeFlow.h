#pragma once
// Three.ie's status check and send in the flow, and its three result handlers. (The handlers
// and several of the operator's pages carry the name O2.)

#include "flow/GatewayFlow.h"
#include "gateways/smsThree.h"

class TThreeFlow final : public TGatewayFlow {
 public:
  using TGatewayFlow::TGatewayFlow;

  void StartStatus(const TPKonto& account) override;
  void StartSend(const TPKonto& account) override;

  // The status handler, the login handler of the send and the send handler.
  void O2LoginResult(TThreeEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                     bool LoggedIn, int Remaining);
  void O2LoginResult2(TThreeEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                      bool LoggedIn, int Remaining);
  void O2SendResult(TThreeEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                    std::uint8_t SendStatus, int Remaining);

 private:
  // The plain line that says why a login was refused; before a send the operator's
  // refusals begin with "Nepodarilo sa prihlásiť! ".
  void WriteRefusal(int Remaining, bool beforeSend);
};
