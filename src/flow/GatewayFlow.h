#pragma once
// The flow's side of one gateway: how a status check and a send of its accounts start, its
// working engine, and the result handlers that turn the engine's findings into log lines.
// Each gateway's flow unit registers itself; the send flow looks it up by type id.

#include <functional>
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

  // The start of a status check: a fresh engine with this login handler, logging in with the
  // account's name and password and the rest of the gateway's Login arguments.
  template <class Flow, class Engine, class... Values, class... More>
  void StartStatusLogin(const TPKonto& account, void (Flow::*onLogin)(Engine*, Values...),
                        More... more) {
    Engine& engine = RenewEngine<Engine>();
    engine.OnLoginResult = Handler(onLogin);
    engine.Login(account.Login, account.Password, more...);
  }
  // The start of a send that logs in first: the same with the send handler as well.
  template <class Flow, class Engine, class... LoginValues, class... SendValues, class... More>
  void StartSendLogin(const TPKonto& account, void (Flow::*onLogin)(Engine*, LoginValues...),
                      void (Flow::*onSend)(Engine*, SendValues...), More... more) {
    Engine& engine = RenewEngine<Engine>();
    engine.OnLoginResult = Handler(onLogin);
    engine.OnSendResult = Handler(onSend);
    engine.Login(account.Login, account.Password, more...);
  }
  // The send itself: "Odosielanie správy ..." and the engine's Send of the text it receives to
  // the recipient fields' numbers, with the rest of the gateway's Send arguments. The waiting
  // bar and the buttons stay: the operation goes on.
  template <class Engine, class... More>
  void StartSending(Engine& engine, More... more) {
    const std::vector<std::string> recipients = Flow().RecipientList();
    const std::string text = Flow().AnnounceSending();
    engine.Send(text, recipients, more...);
  }

  // The opening of a final handler whose request may have failed: the common first lines
  // (FinishOperation); a failed request ends the operation with the error reporter's line,
  // a completed one goes on below the account header. True when the request completed.
  bool BeginFinal(bool success, int errorCode, const std::string& errorText,
                  const std::string& gatewayName);
  // The opening of a login handler of the send: the log emptied; a failed request stops the
  // operation with the error reporter's line. True when the request completed.
  bool BeginSendLogin(bool success, int errorCode, const std::string& errorText);
  // The end of a login handler of the send that the service refused: the waiting bar hidden,
  // the account header and the lines write writes, the buttons back, the operation refused.
  void EndRefusedSendLogin(const std::string& gatewayName, const std::function<void()>& write);
  // A send's final handler where the service's session ends whatever became of the message:
  // the common first lines; a failed request gets the error reporter's line, a completed one
  // the account header and what report writes, which tells how the send ended; then the
  // engine's logout, and the operation is over.
  void EndSendWithLogout(TBaseEngine& engine, bool success, int errorCode,
                         const std::string& errorText, const std::string& gatewayName,
                         const std::function<TOutcome()>& report);
  // A refusal's lines: the headline in bold maroon, the reason plain.
  void LogRefusal(std::string_view headline, std::string_view reason) const;
  // "Aktuálny stav kreditu: " and the figure in bold navy.
  void LogCredit(long double credit) const;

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
