#include "flow/GatewayFlow.h"

#include <map>

#include "core/CodePage.h"
#include "core/EngineThread.h"

namespace {

std::map<int, TGatewayFlowMaker>& FlowMakers() {
  static std::map<int, TGatewayFlowMaker> makers;
  return makers;
}

}  // namespace

bool RegisterGatewayFlow(int typeId, TGatewayFlowMaker make) {
  FlowMakers()[typeId] = make;
  return true;
}

TGatewayFlowMaker GatewayFlowMaker(int typeId) {
  const auto it = FlowMakers().find(typeId);
  return it == FlowMakers().end() ? nullptr : it->second;
}

void TGatewayFlow::Log(std::string_view utf8, TLogStyle style) const {
  Front().AppendLog(Utf8ToCp1250(utf8), style);
}

void TGatewayFlow::LogBytes(const std::string& cp1250, TLogStyle style) const {
  Front().AppendLog(cp1250, style);
}

bool TGatewayFlow::BeginFinal(bool success, int errorCode, const std::string& errorText,
                              const std::string& gatewayName) {
  Flow().FinishOperation();
  if (!success) {
    Flow().EndWithFailedRequest(errorText, errorCode);
    return false;
  }
  Flow().WriteAccountHeader(gatewayName);
  return true;
}

bool TGatewayFlow::BeginSendLogin(bool success, int errorCode, const std::string& errorText) {
  Front().ClearLog();
  if (success) return true;
  Flow().StopAfterLogin();
  Flow().EndWithFailedRequest(errorText, errorCode);
  return false;
}

void TGatewayFlow::EndRefusedSendLogin(const std::string& gatewayName,
                                       const std::function<void()>& write) {
  Front().HideWaitingBar();
  Flow().WriteAccountHeader(gatewayName);
  write();
  Flow().StopAfterLogin();
  Front().OperationFinished(TOutcome::Refused);
}

void TGatewayFlow::EndSendWithLogout(TBaseEngine& engine, bool success, int errorCode,
                                     const std::string& errorText, const std::string& gatewayName,
                                     const std::function<TOutcome()>& report) {
  Flow().FinishOperation();
  TOutcome outcome = TOutcome::RequestFailed;
  if (!success) {
    Flow().HandleErrorMsg(errorText, errorCode);
  } else {
    Flow().WriteAccountHeader(gatewayName);
    outcome = report();
  }
  engine.Logout();
  Front().OperationFinished(outcome);
}

void TGatewayFlow::LogRefusal(std::string_view headline, std::string_view reason) const {
  Log(headline, TLogStyle::BoldMaroon);
  Log(reason, TLogStyle::Plain);
}

void TGatewayFlow::LogCredit(long double credit) const {
  Log("Aktuálny stav kreditu: ", TLogStyle::Plain);
  LogBytes(FormatFigure(credit), TLogStyle::BoldNavy);
}
