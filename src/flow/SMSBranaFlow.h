#pragma once
// SMS-Brana.sk's status check and send in the flow, and its two result handlers. The send
// has no login: the credentials go with the send at once, and the send handler reports every
// recipient on its own.

#include "flow/GatewayFlow.h"
#include "gateways/smsSMSBrana.h"

class TSMSBranaFlow final : public TGatewayFlow {
 public:
  using TGatewayFlow::TGatewayFlow;

  void StartStatus(const TPKonto& account) override;
  void StartSend(const TPKonto& account) override;

  // The status handler and the send handler.
  void SBLoginResult(TSMSBranaEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                     bool LoggedIn, long double Credit);
  void SBSendResult(TSMSBranaEngine* Sender, TBaseResultList Results);

 private:
  // One recipient's lines; returns whether its request completed.
  bool WriteResult(const TBaseResult& result, const std::string& typed, bool onlyOne);
};
