#pragma once
// The desktop's message boxes, input box, file dialogs and browser, and the installed fonts,
// behind the platform layer. main() installs them; tests keep the scripted fake.

#include <QMessageBox>
#include <memory>

#include "core/Platform.h"

class QtDialogs : public platform::Dialogs {
 public:
  platform::Answer message(const std::string& heading, const std::string& text,
                           platform::MsgKind kind, platform::Buttons buttons) override;
  bool inputBox(const std::string& caption, const std::string& prompt, std::string& value) override;
  bool openFileName(const std::string& caption, const QString& filter, QString& path) override;
  bool saveFileName(const std::string& caption, const QString& filter, QString& path) override;
  bool openUrl(const std::string& url) override;
};

// The host's answers, with the font families that Qt knows installed.
class QtFacts : public platform::HostFacts {
 public:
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

// Installs QtDialogs and QtFacts as the program's platform layer.
void InstallQtPlatform();
