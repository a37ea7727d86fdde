#include "flow/GatewayFlow.h"

#include <map>

#include "core/CodePage.h"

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
