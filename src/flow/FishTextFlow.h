#pragma once
// FishText.com's status check and send in the flow, and its three result handlers.

#include "flow/GatewayFlow.h"
#include "gateways/smsFishText.h"

class TFishTextFlow final : public TGatewayFlow {
 public:
  using TGatewayFlow::TGatewayFlow;

  void StartStatus(const TPKonto& account) override;
  void StartSend(const TPKonto& account) override;

  // The status handler, the login handler of the send and the send handler.
  void FTLoginResult(TFishTextEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                     bool LoggedIn, long double Credit);
  void FTLoginResult2(TFishTextEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                      bool LoggedIn, long double Credit);
  void FTSendResult(TFishTextEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                    std::uint8_t SendStatus, long double Credit);

 private:
  // The refusal's reason after a headline: a wrong login or an unknown failure.
  void WriteReason(long double Credit);
};
