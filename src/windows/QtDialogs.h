#pragma once
// The desktop's message boxes, input box, file dialogs and browser, and the installed fonts,
// behind the platform layer. main() installs them; tests keep the scripted fake.

#include <QFileDialog>
#include <QMessageBox>
#include <memory>

#include "core/Platform.h"

class QtDialogs : public platform::Dialogs {
 public:
  platform::Answer message(const std::string& heading, const std::string& text,
                           platform::MsgKind kind, platform::Buttons buttons) override;
  bool inputBox(const std::string& caption, const std::string& prompt, std::string& value) override;
  bool passwordBox(const std::string& caption, const std::string& prompt,
                   std::string& value) override;
  bool openFileName(platform::FileDialogRequest& request) override;
  bool saveFileName(platform::FileDialogRequest& request) override;
  bool openUrl(const std::string& url) override;
};

// The host's answers, with the connection state from Qt's network information and the font
// families that Qt knows installed.
class QtFacts : public platform::HostFacts {
 public:
  bool isOnline() override;
  std::vector<std::string> installedFonts() override;
};

// The message box that message() shows, built but not run: heading as window title, the
// kind's icon, the buttons, and No preselected in a Yes/No question so that Enter never
// confirms a question by accident.
std::unique_ptr<QMessageBox> BuildMessageBox(const std::string& heading, const std::string& text,
                                             platform::MsgKind kind, platform::Buttons buttons,
                                             QWidget* parent = nullptr);
// The answer for the button a message box was closed with (Escape gives the safe answer).
platform::Answer AnswerFor(QMessageBox::StandardButton pressed, platform::Buttons buttons);

// The file dialog that openFileName() or saveFileName() shows, built but not run: the title,
// the types with the request's one selected, the default suffix, opening an existing file or
// saving with a question before an existing file is replaced. Selecting another type runs
// the request's typeChanged and takes its default suffix; the request must outlive the
// dialog.
std::unique_ptr<QFileDialog> BuildFileDialog(platform::FileDialogRequest& request, bool save,
                                             QWidget* parent = nullptr);
// What a dialog built so was closed with, into the request: false when it was cancelled.
bool TakeFileDialogAnswer(const QFileDialog& dialog, int result,
                          platform::FileDialogRequest& request);

// Installs QtDialogs and QtFacts as the program's platform layer.
void InstallQtPlatform();
