#include "flow/SendFlow.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cctype>

#include "core/CodePage.h"
#include "core/EngineThread.h"
#include "core/Funkcie.h"
#include "core/NetEngine.h"
#include "core/Platform.h"
#include "flow/GatewayFlow.h"
#include "gateways/Registry.h"
#include "store/ListRules.h"

namespace {

using S = TLogStyle;

// Input errors are plain message boxes headed with the program's title.
void Refuse(const std::string& text) {
  platform::dialogs().message("Poslik", text, platform::MsgKind::Plain, platform::Buttons::Ok);
}

std::string T(std::string_view utf8) { return Utf8ToCp1250(utf8); }

}  // namespace

std::string FormatFigure(long double value) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return ToCp1250(locale.toString(static_cast<double>(value), 'g', 15));
}

std::string HistoryTimestamp() { return HistoryCaption(QDateTime::currentDateTime()); }

// ---- The gateways' flows -------------------------------------------------------------------

TSendFlow::TSendFlow(ISendFront& front) : front_(front) {}

TSendFlow::~TSendFlow() = default;

TGatewayFlow* TSendFlow::FlowOf(int typeId) {
  auto& flow = flows_[typeId];
  if (!flow)
    if (const TGatewayFlowMaker make = GatewayFlowMaker(typeId)) flow = make(*this);
  return flow.get();
}

// A gateway whose conversation this version does not carry yet is refused before the status
// page opens, so the user is never left waiting for an answer that cannot come.
TGatewayFlow* TSendFlow::ReadyFlow(const TPKonto& account) {
  TGatewayFlow* flow = FlowOf(account.TypeID);
  if (!flow) {
    const auto engine = FindEngine(account.TypeID);
    Refuse(T("Konto typu ") + (engine ? engine->GetName() : std::to_string(account.TypeID)) +
           T(" zatiaľ nie je podporované."));
  }
  return flow;
}

TBaseEngine* TSendFlow::WorkingEngine(int typeId) const {
  const auto it = flows_.find(typeId);
  return it == flows_.end() || !it->second ? nullptr : it->second->Engine();
}

// ---- Starting ---------------------------------------------------------------------------

void TSendFlow::StartOperation(bool sending) {
  sending_ = sending;
  cancelled_ = false;
  front_.SetOKEnabled(false);
  front_.SetCancelEnabled(true);
  front_.ClearLog();
  front_.AppendLog(T("Pripájanie na server ...\r\n"), S::Plain);
  front_.ShowStatusPage();
}

bool TSendFlow::StatusCheck() {
  const std::optional<TPKonto> account = front_.SelectedAccount();
  if (!account) return false;
  TGatewayFlow* flow = ReadyFlow(*account);
  if (!flow) return false;
  StartOperation(false);
  flow->StartStatus(*account);
  return true;
}

bool TSendFlow::InputAccepted(const TPKonto& account) {
  const TRecipientFields r = front_.Recipients();
  if (front_.MessageText().empty()) {
    Refuse(T("Nezadali ste text správy!"));
    return false;
  }
  if (r.Bulk ? r.BulkNumbers.empty() : r.Number.empty()) {
    Refuse(T("Nezadali ste číslo, na ktoré chcete odoslať správu!"));
    return false;
  }
  const auto engine = FindEngine(account.TypeID);
  if (r.Bulk && engine && !engine->CanBulk() && CountNumbers(r.BulkNumbers) > 1) {
    Refuse(T("Z konta typu ") + engine->GetName() + T(" nemôžete odosielať hromadé SMS!"));
    return false;
  }
  if (r.Bulk && !NoDuplicateNumbers(r.BulkNumbers)) {
    Refuse(T("Duplicitne zadané telefónne čísla!"));
    return false;
  }
  if (front_.Settings().ConfirmSend &&
      platform::dialogs().message(T("Odoslanie správy"), T("Prajete si odoslať správu ?"),
                                  platform::MsgKind::Question,
                                  platform::Buttons::YesNo) != platform::Answer::Yes)
    return false;
  return true;
}

bool TSendFlow::Send() {
  const std::optional<TPKonto> account = front_.SelectedAccount();
  if (!account || !InputAccepted(*account)) return false;
  TGatewayFlow* flow = ReadyFlow(*account);
  if (!flow) return false;
  StartOperation(true);
  flow->StartSend(*account);
  return true;
}

void TSendFlow::CancelAll() {
  cancelled_ = true;
  for (int typeId : {gwOrangeportal, gwThree, gwTelekom, gwGoSMS, gwSMSBrana, gwO2SK, gwFishText})
    if (TBaseEngine* engine = WorkingEngine(typeId)) engine->Cancel();
}

// ---- Shared pieces of the handlers --------------------------------------------------------

void TSendFlow::EndWithFailedRequest(const std::string& errorText, int errorCode) {
  HandleErrorMsg(errorText, errorCode);
  front_.OperationFinished(TOutcome::RequestFailed);
}

void TSendFlow::FinishOperation() {
  if (cancelled_ && sending_) front_.ShowStatusPage();
  cancelled_ = false;
  front_.SetOKEnabled(true);
  front_.SetCancelEnabled(false);
  front_.ClearLog();
  front_.HideWaitingBar();
}

void TSendFlow::StopAfterLogin() {
  front_.HideWaitingBar();
  front_.SetOKEnabled(true);
  front_.SetCancelEnabled(false);
}

void TSendFlow::WriteSentReport() {
  const std::string typed = front_.MessageText();
  front_.AppendLog(T("Správa bola úspešne odoslaná!\r\n"), S::BoldGreen);
  front_.AppendLog(T("\r\nTel. číslo: \r\n"), S::Plain);
  front_.AppendLog(RecipientsShown() + "\r\n\r\n", S::Grey);
  front_.AppendLog("Text:\r\n", S::Plain);
  front_.AppendLog(RemoveDiacritics(typed) + "\r\n\r\n", S::Grey);
  SendedOK(typed, "");
}

std::string TSendFlow::AnnounceSending() {
  front_.AppendLog(T("Odosielanie správy ..."), S::Plain);
  return RemoveDiacritics(front_.MessageText());
}

std::string TSendFlow::AccountName() const {
  const std::optional<TPKonto> account = front_.SelectedAccount();
  return account ? account->Name : std::string();
}

void TSendFlow::WriteAccountHeader(const std::string& gatewayName) {
  front_.AppendLog(gatewayName + " konto: ", S::Plain);
  front_.AppendLog(AccountName() + "\r\n\r\n", S::BoldNavy);
}

std::vector<std::string> TSendFlow::RecipientList() const {
  const TRecipientFields r = front_.Recipients();
  std::vector<std::string> list;
  if (r.Bulk)
    SplitList(',', r.BulkNumbers, list);
  else
    list.push_back(r.Prefix + r.Number);
  return list;
}

std::string TSendFlow::RecipientsShown() const {
  const TRecipientFields r = front_.Recipients();
  if (!r.Bulk) return r.Prefix + r.Number;
  std::string shown;
  for (char c : r.BulkNumbers) shown += c == ',' ? std::string(" , ") : std::string(1, c);
  return shown;
}

void TSendFlow::HandleErrorMsg(const std::string& errorText, int errorCode) {
  if (errorCode == kErrTimedOut) {
    front_.AppendLog(T("Nepodarilo sa spojiť so serverom! (Čas pripojenia vypršal, server má "
                       "príliš dlhú odozvu, skúste zopakovať akciu)"),
                     S::BoldRed);
  } else if (errorCode == kErrConnReset) {
    front_.AppendLog(T("Spojenie bolo prerušené serverom! (Skúste zopakovať akciu)"), S::BoldRed);
  } else if (errorCode == kErrConnRefused && front_.Net().ProxyInUse()) {
    front_.AppendLog(T("Proxy server odmieta pripojenia!\r\n\r\n"), S::BoldRed);
    front_.AppendLog(T("Je nakonfigurované používanie proxy servera, ktorý odmieta pripojenia"),
                     S::Red);
  } else if (Contains(LowerAscii(errorText), "connection closed gracefully")) {
    front_.AppendLog(
        T("Nastala chyba v spojení so serverom! (Server neočakávane prerušil spojenie)"),
        S::BoldRed);
  } else if (Contains(errorText, "HTTP/1.1 407")) {
    front_.AppendLog(T("Autentifikácia na proxy serveri nebola úspešná!"), S::BoldRed);
  } else if (!errorText.empty()) {
    front_.AppendLog(T("Nastala chyba v spojení so serverom! (ErrorMsg: ") + errorText + ")",
                     S::BoldRed);
  } else {
    front_.AppendLog(T("Nastala chyba v spojení so serverom!"), S::BoldRed);
  }
}

void TSendFlow::SendedOK(const std::string& messageText, const std::string& numbers) {
  const TSetupValues settings = front_.Settings();
  if (settings.History) {
    const TRecipientFields r = front_.Recipients();
    const std::string shown = !numbers.empty() ? numbers
                              : r.Bulk         ? r.BulkNumbers
                                               : r.Prefix + r.Number;
    front_.AddHistoryEntry(
        {HistoryTimestamp(), {FormatNumberList(shown), AccountName(), messageText}});
    if (settings.SaveAllways) front_.SaveLists();
  }
  // The colour option is in force only while clearing is off.
  if (settings.AfterSend_Color && !settings.AfterSend_Clear) front_.GreyMessage();
  if (settings.AfterSend_Clear) front_.ClearMessage();
}
