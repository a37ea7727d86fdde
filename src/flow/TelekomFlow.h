#pragma once
// Telekom's status check and send in the flow, and its three result handlers.

#include "flow/GatewayFlow.h"
#include "gateways/smsTelekom.h"

class TTelekomFlow final : public TGatewayFlow {
 public:
  using TGatewayFlow::TGatewayFlow;

  void StartStatus(const TPKonto& account) override;
  void StartSend(const TPKonto& account) override;

  // The status handler, the login handler of the send and the send handler.
  void TMLoginResult(TTelekomEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                     bool LoggedIn, int Credit);
  void TMLoginResult2(TTelekomEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                      bool LoggedIn, int Credit);
  void TMSendResult(TTelekomEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                    bool Sent, bool Saved, int Credit);

 private:
  // Why the portal did not let the user in.
  void WriteLoginRefused(int Credit);
};
