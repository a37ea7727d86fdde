#pragma once
// Test seams for the platform layer: message boxes and input boxes answered from a script,
// every call recorded; system facts set by the test.

#include <deque>
#include <string>
#include <vector>

#include "core/Platform.h"

struct DialogCall {
  std::string what;  // "message", "input", "password", "open", "save", "url"
  std::string heading;
  std::string text;
  platform::MsgKind kind = platform::MsgKind::Plain;
  platform::Buttons buttons = platform::Buttons::Ok;
};

class ScriptedDialogs : public platform::Dialogs {
 public:
  // Answers for the next message boxes, in order; without one, Ok / No / Cancel.
  std::deque<platform::Answer> answers;
  // Answers for the next input boxes: a value, or nullopt-like cancel via inputCancel.
  struct Input {
    bool accept;
    std::string value;
  };
  std::deque<Input> inputs;
  std::deque<QString> fileNames;  // next file-dialog answers; empty = cancelled
  // The types the user selects in the next file dialogs (from 1; 0 keeps the one selected).
  // Selecting another type runs the request's typeChanged, as the dialog does, and a save
  // dialog adds the default suffix to a name without extension.
  std::deque<int> fileTypes;
  // Every file dialog as it was asked for.
  std::vector<platform::FileDialogRequest> fileDialogs;
  std::vector<DialogCall> calls;
  std::vector<std::string> openedUrls;
  bool noBrowser = false;  // no browser takes an address

  platform::Answer message(const std::string& heading, const std::string& text,
                           platform::MsgKind kind, platform::Buttons buttons) override;
  bool inputBox(const std::string& caption, const std::string& prompt, std::string& value) override;
  // Answered from inputs as the input box is; recorded as "password".
  bool passwordBox(const std::string& caption, const std::string& prompt,
                   std::string& value) override;
  bool openFileName(platform::FileDialogRequest& request) override;
  bool saveFileName(platform::FileDialogRequest& request) override;
  bool openUrl(const std::string& url) override;

  // Messages only (no inputs, files, urls).
  std::vector<DialogCall> messages() const;

 private:
  bool input(const char* what, const std::string& caption, const std::string& prompt,
             std::string& value);
  bool fileDialog(platform::FileDialogRequest& request, bool save);
};

class ScriptedFacts : public platform::SystemFacts {
 public:
  bool online = true;
  int osMajor = 6;
  std::vector<std::string> fonts;
  bool isOnline() override { return online; }
  int osMajorVersion() override { return osMajor; }
  std::vector<std::string> installedFonts() override { return fonts; }
};

// Installs fresh scripted dialogs and facts for one test and puts the previous ones back.
class ScopedScriptedPlatform {
 public:
  ScopedScriptedPlatform();
  ~ScopedScriptedPlatform();
  ScriptedDialogs& dialogs() { return *dialogs_; }
  ScriptedFacts& facts() { return *facts_; }

 private:
  std::shared_ptr<ScriptedDialogs> dialogs_;
  std::shared_ptr<ScriptedFacts> facts_;
};
