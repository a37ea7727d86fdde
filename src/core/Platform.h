#pragma once
// What the program takes from the desktop: message boxes, the input box, file dialogs,
// opening an address in the browser, and a few facts about the system. The windows install
// the Qt implementation; programs without windows use ConsoleDialogs; tests install a
// scripted fake. Texts are Windows-1250 bytes, paths are QStrings.

#include <QString>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class MsgKind { Plain, Information, Warning, Error, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A message box with a heading (window title), a text, a kind (icon) and buttons.
  virtual Answer message(const std::string& heading, const std::string& text, MsgKind kind,
                         Buttons buttons) = 0;
  // The input box: false when the user cancelled; value holds the default on entry.
  virtual bool inputBox(const std::string& caption, const std::string& prompt,
                        std::string& value) = 0;
  // File dialogs: false when cancelled. filter is a Qt name filter ("vCard (*.vcf)").
  virtual bool openFileName(const std::string& caption, const QString& filter, QString& path) = 0;
  virtual bool saveFileName(const std::string& caption, const QString& filter, QString& path) = 0;
  // Opens an address in the browser. Only http and https addresses are handed on;
  // returns false for any other address.
  virtual bool openUrl(const std::string& url) = 0;
};

class SystemFacts {
 public:
  virtual ~SystemFacts() = default;
  virtual bool isOnline() = 0;
  virtual int osMajorVersion() = 0;
  virtual std::vector<std::string> installedFonts() = 0;
};

// Whether an address may be handed to the desktop: http:// or https:// only.
bool IsWebAddress(const std::string& url);

// Opens a web address in the browser; when no browser takes it, tells the user so (with the
// address, to copy by hand). Returns whether it was opened.
bool OpenWebAddress(const std::string& url);

// Messages to standard error (UTF-8); a question is answered by its first button's
// counterpart that changes nothing (No, Cancel); the input box and file dialogs cancel.
class ConsoleDialogs : public Dialogs {
 public:
  Answer message(const std::string& heading, const std::string& text, MsgKind kind,
                 Buttons buttons) override;
  bool inputBox(const std::string& caption, const std::string& prompt, std::string& value) override;
  bool openFileName(const std::string& caption, const QString& filter, QString& path) override;
  bool saveFileName(const std::string& caption, const QString& filter, QString& path) override;
  bool openUrl(const std::string& url) override;
};

// The system's answers without windows: connection state from Qt's network information and
// the kernel's major version. It knows no fonts; the windows install facts that list them.
class HostFacts : public SystemFacts {
 public:
  bool isOnline() override;
  int osMajorVersion() override;
  std::vector<std::string> installedFonts() override;
};

// The installed implementations; ConsoleDialogs and HostFacts until something is set.
Dialogs& dialogs();
SystemFacts& facts();
void setDialogs(std::shared_ptr<Dialogs> d);
void setFacts(std::shared_ptr<SystemFacts> f);

}  // namespace platform
