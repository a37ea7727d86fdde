#include "core/SendFlow.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cctype>

#include "core/CodePage.h"
#include "core/Funkcie.h"
#include "core/IsmsGate.h"
#include "core/NetEngine.h"
#include "core/Platform.h"
#include "gateways/smsGoSMS.h"

namespace {

using S = TLogStyle;

// Input errors are plain message boxes headed with the program's title.
void Refuse(const std::string& text) {
  platform::dialogs().message("Poslik", text, platform::MsgKind::Plain, platform::Buttons::Ok);
}

std::string LowerAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

std::string T(std::string_view utf8) { return Utf8ToCp1250(utf8); }

}  // namespace

std::string FormatFigure(long double value) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return ToCp1250(locale.toString(static_cast<double>(value), 'g', 15));
}

std::string HistoryTimestamp() {
  return ToCp1250(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
}

// How a gateway type starts a status check and a send, and which handlers it wires.
struct TSendFlow::TWiring {
  int TypeID;
  void (TSendFlow::*Status)(const TPKonto&);
  void (TSendFlow::*Send)(const TPKonto&);
};

const TSendFlow::TWiring* TSendFlow::WiringOf(int typeId) {
  // One row per gateway type. The rows of Orangeportal (0), Telekom (2), Three.ie (4),
  // SMS-Brana.sk (6), O2 SK (7) and FishText.com (8) come with their gateways' handlers.
  static const TWiring kWiring[] = {
      {5, &TSendFlow::StartGoSMSStatus, &TSendFlow::StartGoSMSSend},
  };
  for (const TWiring& w : kWiring)
    if (w.TypeID == typeId) return &w;
  return nullptr;
}

// A gateway whose conversation this version does not carry yet is refused before the status
// page opens, so the user is never left waiting for an answer that cannot come.
const TSendFlow::TWiring* TSendFlow::ReadyWiring(const TPKonto& account) {
  const TWiring* wiring = WiringOf(account.TypeID);
  if (!wiring) {
    const auto engine = FindEngine(account.TypeID);
    Refuse(T("Konto typu ") + (engine ? engine->GetName() : std::to_string(account.TypeID)) +
           T(" zatiaľ nie je podporované."));
  }
  return wiring;
}

TSendFlow::TSendFlow(ISendFront& front) : front_(front) {}

TSendFlow::~TSendFlow() = default;

TBaseEngine* TSendFlow::WorkingEngine(int typeId) const {
  const auto it = engines_.find(typeId);
  return it == engines_.end() ? nullptr : it->second.get();
}

template <class Engine>
Engine& TSendFlow::RenewEngine(int typeId) {
  engines_.erase(typeId);  // the previous engine goes first: its pending results with it
  auto engine = std::make_shared<Engine>(&front_.Net());
  engines_[typeId] = engine;
  return *engine;
}

// ---- Starting ---------------------------------------------------------------------------

void TSendFlow::StartOperation() {
  front_.SetOKEnabled(false);
  front_.SetCancelEnabled(true);
  front_.ClearLog();
  front_.AppendLog(T("Pripájanie na server ...\r\n"), S::Plain);
  front_.ShowStatusPage();
}

bool TSendFlow::StatusCheck() {
  const std::optional<TPKonto> account = front_.SelectedAccount();
  if (!account) return false;
  const TWiring* wiring = ReadyWiring(*account);
  if (!wiring) return false;
  StartOperation();
  (this->*wiring->Status)(*account);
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
  const TWiring* wiring = ReadyWiring(*account);
  if (!wiring) return false;
  StartOperation();
  (this->*wiring->Send)(*account);
  return true;
}

void TSendFlow::CancelAll() {
  for (int typeId : {0, 4, 2, 5, 6, 7, 8})
    if (TBaseEngine* engine = WorkingEngine(typeId)) engine->Cancel();
}

// ---- Shared pieces of the handlers --------------------------------------------------------

void TSendFlow::EndWithFailedRequest(const std::string& errorText, int errorCode) {
  HandleErrorMsg(errorText, errorCode);
  front_.OperationFinished(TOutcome::RequestFailed);
}

void TSendFlow::FinishOperation() {
  front_.SetOKEnabled(true);
  front_.SetCancelEnabled(false);
  front_.ClearLog();
  front_.HideWaitingBar();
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
  if (errorCode == 10060) {
    front_.AppendLog(T("Nepodarilo sa spojiť so serverom! (Čas pripojenia vypršal, server má "
                       "príliš dlhú odozvu, skúste zopakovať akciu)"),
                     S::BoldRed);
  } else if (errorCode == 10054) {
    front_.AppendLog(T("Spojenie bolo prerušené serverom! (Skúste zopakovať akciu)"), S::BoldRed);
  } else if (errorCode == 10061 && front_.Net().ProxyInUse()) {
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

// ---- GoSMS.sk -------------------------------------------------------------------------------

void TSendFlow::StartGoSMSStatus(const TPKonto& account) {
  TGoSMSEngine& engine = RenewEngine<TGoSMSEngine>(account.TypeID);
  engine.OnLoginResult = [this](TGoSMSEngine* sender, bool success, int code, std::string text,
                                bool loggedIn, long double credit) {
    GoLoginResult(sender, success, code, std::move(text), loggedIn, credit);
  };
  engine.Login(account.Login, account.Password, false);
}

void TSendFlow::StartGoSMSSend(const TPKonto& account) {
  TGoSMSEngine& engine = RenewEngine<TGoSMSEngine>(account.TypeID);
  engine.OnLoginResult = [this](TGoSMSEngine* sender, bool success, int code, std::string text,
                                bool loggedIn, long double credit) {
    GoLoginResult2(sender, success, code, std::move(text), loggedIn, credit);
  };
  engine.OnSendResult = [this](TGoSMSEngine* sender, bool success, int code, std::string text,
                               std::uint8_t status, long double credit, long double price) {
    GoSendResult(sender, success, code, std::move(text), status, credit, price);
  };
  engine.Login(account.Login, account.Password, true);
}

void TSendFlow::GoLoginResult(TGoSMSEngine*, bool Success, int ErrorCode, std::string ErrorText,
                              bool LoggedIn, long double Credit) {
  FinishOperation();
  if (!Success) {
    EndWithFailedRequest(ErrorText, ErrorCode);
    return;
  }
  WriteAccountHeader("GoSMS.sk");
  TOutcome outcome = TOutcome::Refused;
  if (Credit == CREDIT_AUTH_FAILED) {
    front_.AppendLog(T("Nepodarilo sa prihlásiť!\r\n"), S::BoldMaroon);
    front_.AppendLog(T("Zadali ste nesprávne prihlasovacie meno alebo heslo."), S::Plain);
  } else if (Credit == CREDIT_SERVICE_ERROR) {
    front_.AppendLog(T("Neznáma chyba!\r\n\r\n"), S::BoldMaroon);
  } else if (LoggedIn && Credit != CREDIT_UNKNOWN) {
    front_.AppendLog(T("Aktuálny stav kreditu: "), S::Plain);
    front_.AppendLog(FormatFigure(Credit), S::BoldNavy);
    outcome = TOutcome::Success;
  } else if (LoggedIn) {
    front_.AppendLog(T("Nepodarilo sa zistiť stav kreditu!\r\n\r\n"), S::BoldMaroon);
  }
  front_.OperationFinished(outcome);
}

void TSendFlow::GoLoginResult2(TGoSMSEngine* Sender, bool Success, int ErrorCode,
                               std::string ErrorText, bool LoggedIn, long double) {
  front_.ClearLog();
  if (!Success) {
    front_.HideWaitingBar();
    front_.SetOKEnabled(true);
    front_.SetCancelEnabled(false);
    EndWithFailedRequest(ErrorText, ErrorCode);
    return;
  }
  if (LoggedIn) {
    const std::vector<std::string> recipients = RecipientList();
    const std::string text = RemoveDiacritics(front_.MessageText());
    front_.AppendLog(T("Odosielanie správy ..."), S::Plain);
    Sender->Send(text, recipients);  // the waiting bar stays
    return;
  }
  front_.HideWaitingBar();
  WriteAccountHeader("GoSMS.sk");
  front_.AppendLog(T("Správa nebola odoslaná\r\n\r\n"), S::BoldMaroon);
  front_.AppendLog(T("Nepodarilo sa prihlásiť! Pravdepodobne ste zadali nesprávne prihlasovacie "
                     "meno alebo heslo."),
                   S::Plain);
  front_.SetOKEnabled(true);
  front_.SetCancelEnabled(false);
  front_.OperationFinished(TOutcome::Refused);
}

void TSendFlow::GoSendResult(TGoSMSEngine*, bool Success, int ErrorCode, std::string ErrorText,
                             std::uint8_t SendStatus, long double Credit, long double Price) {
  FinishOperation();
  if (!Success) {
    EndWithFailedRequest(ErrorText, ErrorCode);
    return;
  }
  WriteAccountHeader("GoSMS.sk");
  if (Credit == CREDIT_AUTH_FAILED) {
    front_.AppendLog(T("Správa nebola odoslaná!\r\n"), S::BoldMaroon);
    front_.AppendLog(T("Nepodarilo sa prihlásiť! Zadali ste nesprávne prihlasovacie meno alebo "
                       "heslo."),
                     S::Plain);
    front_.OperationFinished(TOutcome::Refused);
    return;
  }
  const char* reason = nullptr;
  switch (SendStatus) {
    case ssNoCredit:
      reason = "Nemáte dostatok kreditu pre odoslanie správy.";
      break;
    case ssBadNumber:
      reason = "Zadali ste nespávne číslo.";
      break;
    case ssFailed:
      reason = "Neznáma chyba.";
      break;
    default:
      break;
  }
  if (reason) {
    front_.AppendLog(T("SMS správa nebola odoslaná.\r\n"), S::BoldMaroon);
    front_.AppendLog(T(reason), S::Plain);
  }
  if (SendStatus != ssSent) {
    front_.OperationFinished(TOutcome::Refused);
    return;
  }
  const std::string typed = front_.MessageText();
  front_.AppendLog(T("Správa bola úspešne odoslaná!\r\n"), S::BoldGreen);
  front_.AppendLog(T("\r\nTel. číslo: \r\n"), S::Plain);
  front_.AppendLog(RecipientsShown() + "\r\n\r\n", S::Grey);
  front_.AppendLog("Text:\r\n", S::Plain);
  front_.AppendLog(RemoveDiacritics(typed) + "\r\n\r\n", S::Grey);
  SendedOK(typed, "");
  front_.AppendLog(T("Cena SMS správy:\r\n"), S::Plain);
  front_.AppendLog(FormatFigure(Price) + "\r\n\r\n", S::Grey);
  front_.AppendLog(T("Zostavajúci kredit: "), S::Plain);
  front_.AppendLog(FormatFigure(Credit), S::BoldNavy);
  front_.OperationFinished(TOutcome::Success);
}
