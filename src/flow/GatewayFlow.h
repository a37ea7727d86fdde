#pragma once
// The flow's side of one gateway: how a status check and a send of its accounts start, its
// working engine, and the result handlers that turn the engine's findings into log lines.
// Each gateway's flow unit registers itself; the send flow looks it up by type id.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "flow/SendFlow.h"

class TGatewayFlow {
 public:
  explicit TGatewayFlow(TSendFlow& flow) : flow_(flow) {}
  virtual ~TGatewayFlow() = default;
  TGatewayFlow(const TGatewayFlow&) = delete;
  TGatewayFlow& operator=(const TGatewayFlow&) = delete;

  // Make a fresh working engine, assign the handlers of the operation and start it.
  virtual void StartStatus(const TPKonto& account) = 0;
  virtual void StartSend(const TPKonto& account) = 0;

  // The working engine of the last operation, null before the first.
  TBaseEngine* Engine() const { return engine_.get(); }

 protected:
  using S = TLogStyle;

  TSendFlow& Flow() const { return flow_; }
  ISendFront& Front() const { return flow_.Front(); }
  // Appends a text of the program (UTF-8 here) or a Windows-1250 text (a name, a figure) to
  // the log pane.
  void Log(std::string_view utf8, TLogStyle style) const;
  void LogBytes(const std::string& cp1250, TLogStyle style) const;

  // A member handler of this flow as the engine's handler: Handler(&TGoSMSFlow::GoSendResult).
  template <class Flow, class... Args>
  auto Handler(void (Flow::*handler)(Args...)) {
    return [flow = static_cast<Flow*>(this), handler](Args... args) {
      (flow->*handler)(std::move(args)...);
    };
  }
  // Releases the previous working engine (its pending results with it) and keeps a new one.
  template <class Engine>
  Engine& RenewEngine() {
    engine_.reset();
    auto engine = std::make_shared<Engine>(&Front().Net());
    engine_ = engine;
    return *engine;
  }

 private:
  TSendFlow& flow_;
  std::shared_ptr<TBaseEngine> engine_;
};

using TGatewayFlowMaker = std::unique_ptr<TGatewayFlow> (*)(TSendFlow& flow);

// Registers the flow of a gateway type. Returns true, so that a flow unit can register from
// the initializer of a constant of its own.
bool RegisterGatewayFlow(int typeId, TGatewayFlowMaker make);

// The registered maker of a type, or null.
TGatewayFlowMaker GatewayFlowMaker(int typeId);

// The registration line of a flow unit: REGISTER_GATEWAY_FLOW(gwGoSMS, TGoSMSFlow);
#define REGISTER_GATEWAY_FLOW(typeId, FlowClass)                                         \
  namespace {                                                                            \
  const bool registered##FlowClass =                                                     \
      RegisterGatewayFlow(typeId, [](TSendFlow& flow) -> std::unique_ptr<TGatewayFlow> { \
        return std::make_unique<FlowClass>(flow);                                        \
      });                                                                                \
  }
