#pragma once
// A front of the send flow that records what the flow does to it, for the flow's tests.

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/CodePage.h"
#include "flow/SendFlow.h"
#include "support/TestSupport.h"

struct LogPiece {
  std::string text;
  TLogStyle style;
};

inline bool operator==(const LogPiece& a, const LogPiece& b) {
  return a.text == b.text && a.style == b.style;
}

// How a failed expectation shows a piece.
inline void PrintTo(const LogPiece& p, std::ostream* os) {
  *os << "{\"" << Cp1250ToUtf8(p.text) << "\", " << static_cast<int>(p.style) << "}";
}

// Log lines as a test writes them: UTF-8 texts with their styles.
using Lines = std::vector<std::pair<const char*, TLogStyle>>;

// The error reporter's line (bold red) for a reply that broke off, the failure most flow
// tests provoke.
inline constexpr char kCutOffText[] =
    "Nastala chyba v spojení so serverom! (Server neočakávane prerušil spojenie)";

// The pieces the flow appends for those lines, in Windows-1250.
inline std::vector<LogPiece> Pieces(const Lines& utf8) {
  std::vector<LogPiece> out;
  for (const auto& [text, style] : utf8) out.push_back({W(text), style});
  return out;
}

// The lines of a, then those of b.
inline Lines Concat(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A front that records what the flow does to it.
class RecordingFront : public ISendFront {
 public:
  explicit RecordingFront(TNetEngine& net) : net_(&net) {}

  std::vector<LogPiece> log;
  bool okEnabled = false, cancelEnabled = false, barShown = false, statusPage = false;
  std::string message = "Ahoj";
  TRecipientFields recipients{false, "0901", "234567", ""};
  TSendOptions options;
  std::optional<TPKonto> account = TPKonto{"Moje GoSMS", "user", "password", 5};
  TSetupValues settings;
  std::vector<ListEntry> history;
  int saves = 0, greyed = 0, cleared = 0;
  std::vector<TOutcome> outcomes;  // one per finished operation

  void ClearLog() override { log.clear(); }
  void AppendLog(const std::string& text, TLogStyle style) override {
    log.push_back({text, style});
  }
  void SetOKEnabled(bool e) override { okEnabled = e; }
  void SetCancelEnabled(bool e) override { cancelEnabled = e; }
  void HideWaitingBar() override { barShown = false; }
  void ShowStatusPage() override {
    statusPage = true;
    barShown = true;
    okEnabled = false;
  }
  std::string MessageText() const override { return message; }
  TRecipientFields Recipients() const override { return recipients; }
  TSendOptions SendOptions() const override { return options; }
  std::optional<TPKonto> SelectedAccount() const override { return account; }
  TSetupValues Settings() const override { return settings; }
  void AddHistoryEntry(const ListEntry& entry) override { history.insert(history.begin(), entry); }
  void SaveLists() override { ++saves; }
  void OperationFinished(TOutcome outcome) override { outcomes.push_back(outcome); }
  void ClearMessage() override {
    ++cleared;
    message.clear();
  }
  void GreyMessage() override { ++greyed; }
  TNetEngine& Net() override { return *net_; }

  // The whole log as text, Windows-1250.
  std::string Text() const {
    std::string all;
    for (const LogPiece& p : log) all += p.text;
    return all;
  }

 private:
  TNetEngine* net_;
};
