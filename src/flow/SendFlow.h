#pragma once
// The status check and the send, without widgets: the input checks, the confirmation, the
// error reporter and the recording of a sent message; each gateway's start and result
// handlers are its own flow unit (flow/GatewayFlow.h). The main window and the command line
// each implement the small front (ISendFront) the flow talks to. Texts are Windows-1250 bytes
// with CR LF line breaks.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/Accounts.h"
#include "store/ListStore.h"
#include "store/Setup.h"

class TBaseEngine;
class TGatewayFlow;
class TNetEngine;

// The log pane's styles.
enum class TLogStyle {
  Plain,       // labels, explanations
  BoldNavy,    // account name, credit figures (0, 0, 128)
  BoldMaroon,  // failure headlines (128, 0, 0)
  BoldGreen,   // success headlines (0, 128, 0)
  Grey,        // numbers, message text, price (128, 128, 128)
  BoldRed,     // messages of the error reporter (255, 0, 0)
  Red,         // the proxy explanation of the error reporter (255, 0, 0)
  BoldBlack,   // number labels among per-recipient results (0, 0, 0)
  BoldGrey,    // a valid number not sent to; a send report's text (128, 128, 128)
  Bold,        // bold in the pane's own colour: counts, undetermined outcomes
};

// The recipient fields: single-recipient mode (prefix + number) or bulk mode.
struct TRecipientFields {
  bool Bulk = false;
  std::string Prefix;       // "0901"
  std::string Number;       // the six digits
  std::string BulkNumbers;  // numbers separated by ","
};

// The send options that only some gateways offer (Telekom: all three).
struct TSendOptions {
  bool Flash = false;
  bool Archive = false;         // keep a copy on the portal
  bool DeliveryReport = false;  // ask for a delivery report
};

// What a status check or a send came to, as its final handler decided.
enum class TOutcome {
  Success,        // the status was read, or every recipient was sent to
  Refused,        // the service refused, or the outcome is unknown
  RequestFailed,  // a request failed: the error reporter's line is in the log
};

// What the flow needs of the window (or terminal) that runs it.
class ISendFront {
 public:
  virtual ~ISendFront() = default;

  // The log pane: empty it; append text (its own "\r\n" included) in a style.
  virtual void ClearLog() = 0;
  virtual void AppendLog(const std::string& text, TLogStyle style) = 0;
  // The status page: "OK" and "Zrušiť", the waiting bar, and switching to the page (which
  // starts the waiting bar and disables "OK") with an immediate repaint.
  virtual void SetOKEnabled(bool enabled) = 0;
  virtual void SetCancelEnabled(bool enabled) = 0;
  virtual void HideWaitingBar() = 0;
  virtual void ShowStatusPage() = 0;

  // The composer's text and the recipient fields, read when the flow needs them.
  virtual std::string MessageText() const = 0;
  virtual TRecipientFields Recipients() const = 0;
  // The send options as the user chose them.
  virtual TSendOptions SendOptions() const = 0;
  // The selected account; none when there is no account.
  virtual std::optional<TPKonto> SelectedAccount() const = 0;
  // The live settings: ConfirmSend, History, AfterSend_Clear, AfterSend_Color, SaveAllways.
  virtual TSetupValues Settings() const = 0;

  // The history: put an entry at the top (and show and sort it as the front does); save the
  // lists into the profile now.
  virtual void AddHistoryEntry(const ListEntry& entry) = 0;
  virtual void SaveLists() = 0;
  // After a send: empty the message (and refresh its counters), or grey its text.
  virtual void ClearMessage() = 0;
  virtual void GreyMessage() = 0;

  virtual TNetEngine& Net() = 0;

  // The final handler has written its lines: the operation is over. The window shows the
  // outcome in the log pane alone; a program without one may act on it.
  virtual void OperationFinished(TOutcome) {}
};

class TSendFlow {
 public:
  explicit TSendFlow(ISendFront& front);
  ~TSendFlow();
  TSendFlow(const TSendFlow&) = delete;
  TSendFlow& operator=(const TSendFlow&) = delete;

  // "Zistiť stav": a status check of the selected account. False when there is no account
  // or its gateway type has no handlers here.
  bool StatusCheck();
  // "Odoslať": the input checks (each failure is a message box through platform::dialogs()),
  // the confirmation when ConfirmSend asks for it, then the login of the send. False without
  // an account, when a check or the confirmation stopped it, or when the account's gateway
  // type has no handlers here.
  bool Send();
  // "Zrušiť": Cancel on every working engine, in the order Orangeportal, Three.ie, Telekom,
  // GoSMS.sk, SMS-Brana.sk, O2 SK, FishText.com. A gateway whose send cannot be cancelled
  // still reports it: its result brings the status page back (FinishOperation).
  void CancelAll();

  // The working engine of a gateway type: made fresh by every status check or send, null
  // before the first.
  TBaseEngine* WorkingEngine(int typeId) const;

  // The error reporter: the Slovak line for a failed request.
  void HandleErrorMsg(const std::string& errorText, int errorCode);
  // Records a sent message (history, save) and applies the after-send settings. With empty
  // numbers the recipient fields give them.
  void SendedOK(const std::string& messageText, const std::string& numbers);

  // ---- What the gateways' handlers share ----
  ISendFront& Front() const { return front_; }
  // The common first lines of a final handler: buttons, log, waiting bar. After "Zrušiť" of a
  // send that went on all the same the status page comes back, so that the user never
  // believes that a sent message was cancelled.
  void FinishOperation();
  // A login handler of the send path that stops: waiting bar, buttons.
  void StopAfterLogin();
  // A final handler's failed request: the error reporter's line, and the operation is over.
  void EndWithFailedRequest(const std::string& errorText, int errorCode);
  // The gateway name + " konto: " and the account's name.
  void WriteAccountHeader(const std::string& gatewayName);
  std::string AccountName() const;
  // The numbers the gateway receives, and as the log pane shows them.
  std::vector<std::string> RecipientList() const;
  std::string RecipientsShown() const;
  // The success report of a send to the recipient fields: the headline, the numbers and the
  // text, then the history entry of the text as typed (SendedOK).
  void WriteSentReport();
  // "Odosielanie správy ..." and the text the gateway receives (without diacritics).
  std::string AnnounceSending();

 private:
  // The flow of a gateway type, made at its first use; null when none is registered.
  TGatewayFlow* FlowOf(int typeId);
  // FlowOf for the account, or the refusal of a type without one.
  TGatewayFlow* ReadyFlow(const TPKonto& account);
  // The message-box check of the input; true when all passed and the user confirmed.
  bool InputAccepted(const TPKonto& account);
  void StartOperation(bool sending);

  ISendFront& front_;
  std::map<int, std::unique_ptr<TGatewayFlow>> flows_;
  bool sending_ = false;    // the running operation is a send
  bool cancelled_ = false;  // and the user pressed "Zrušiť" during it
};

// A credit or price figure as the log pane shows it: the default locale's decimal separator,
// no group separators, the shortest form up to 15 significant digits ("12,5", "0,058").
std::string FormatFigure(long double value);

// The history caption of the current local time (HistoryCaption).
std::string HistoryTimestamp();
