#pragma once
// The send and status flow on the terminal: the front the flow writes its log pane into and
// reads the message, the recipients, the account and the settings from; and the dialogs of
// the platform layer as lines on standard error and answers typed on the terminal.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Platform.h"
#include "flow/SendFlow.h"

class TTerminalFront final : public ISendFront {
 public:
  // profile: where a sent message is recorded. text and recipients: Windows-1250.
  TTerminalFront(TNetEngine& net, std::string profile, TSetupValues settings, TPKonto account,
                 std::string text = {}, TRecipientFields recipients = {},
                 TSendOptions options = {});

  // Runs once the final handler has written its lines.
  std::function<void()> OnFinished;
  bool Finished() const { return outcome_.has_value(); }
  // What the operation came to; Refused (unknown) before it has finished.
  TOutcome Outcome() const { return outcome_.value_or(TOutcome::Refused); }
  // The pane's text in UTF-8 with a line break at its end. For a terminal: coloured with
  // the pane's styles, its texts made term::Visible().
  std::string PaneText(bool terminal) const;

  // ISendFront
  void ClearLog() override { pane_.clear(); }
  void AppendLog(const std::string& text, TLogStyle style) override;
  void SetOKEnabled(bool) override {}
  void SetCancelEnabled(bool) override {}
  void HideWaitingBar() override {}
  void ShowStatusPage() override {}
  std::string MessageText() const override { return text_; }
  TRecipientFields Recipients() const override { return recipients_; }
  TSendOptions SendOptions() const override { return options_; }
  std::optional<TPKonto> SelectedAccount() const override { return account_; }
  TSetupValues Settings() const override { return settings_; }
  // Each recorded message goes into the profile at once: there is no list to save later.
  void AddHistoryEntry(const ListEntry& entry) override;
  void SaveLists() override {}
  // There is no memo to clear or grey.
  void ClearMessage() override {}
  void GreyMessage() override {}
  TNetEngine& Net() override { return net_; }
  void OperationFinished(TOutcome outcome) override;

 private:
  struct TRun {
    std::string Text;  // Windows-1250
    TLogStyle Style;
  };

  TNetEngine& net_;
  const std::string profile_;
  const TSetupValues settings_;
  const TPKonto account_;
  const std::string text_;
  const TRecipientFields recipients_;
  const TSendOptions options_;
  std::vector<TRun> pane_;
  std::optional<TOutcome> outcome_;
};

// Message boxes as lines on standard error; a question, and the input box, on the terminal
// when standard input is one; without a terminal a question is answered No and the input
// box is cancelled (an empty answer). File dialogs cancel.
class TTerminalDialogs final : public platform::Dialogs {
 public:
  platform::Answer message(const std::string& heading, const std::string& text,
                           platform::MsgKind kind, platform::Buttons buttons) override;
  bool inputBox(const std::string& caption, const std::string& prompt, std::string& value) override;
  // Typed without echo on the terminal; cancelled without one.
  bool passwordBox(const std::string& caption, const std::string& prompt,
                   std::string& value) override;
  bool openFileName(platform::FileDialogRequest&) override { return false; }
  bool saveFileName(platform::FileDialogRequest&) override { return false; }
  bool openUrl(const std::string& url) override;
};
