#pragma once
// What the program takes from the desktop: message boxes, the input box, file dialogs,
// opening an address in the browser, and a few facts about the system. The windows install
// the Qt implementation; programs without windows use ConsoleDialogs; tests install a
// scripted fake. Texts are Windows-1250 bytes, paths are QStrings.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class MsgKind { Plain, Information, Warning, Error, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

// What a file dialog shows, and on return what the user chose.
struct FileDialogRequest {
  std::string caption;    // the title
  QStringList filters;    // the file types, as Qt name filters ("CSV súbor (*.csv)")
  int filterIndex = 1;    // the type selected, counted from 1; on return the one chosen
  QString defaultSuffix;  // added to a name typed without extension ("csv"); empty: none
  QString path;           // the file proposed; on return the file chosen
  // Runs while the dialog is open each time the user selects another type (filterIndex is
  // that type then); it may change defaultSuffix.
  std::function<void(FileDialogRequest&)> typeChanged;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A message box with a heading (window title), a text, a kind (icon) and buttons.
  virtual Answer message(const std::string& heading, const std::string& text, MsgKind kind,
                         Buttons buttons) = 0;
  // The input box: false when the user cancelled; value holds the default on entry.
  virtual bool inputBox(const std::string& caption, const std::string& prompt,
                        std::string& value) = 0;
  // The input box for a password: the typed characters are not shown; false when the user
  // cancelled, else value holds what was typed.
  virtual bool passwordBox(const std::string& caption, const std::string& prompt,
                           std::string& value) = 0;
  // File dialogs: false when cancelled. The open dialog takes only an existing file; the save
  // dialog asks before an existing file is replaced.
  virtual bool openFileName(FileDialogRequest& request) = 0;
  virtual bool saveFileName(FileDialogRequest& request) = 0;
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
  bool passwordBox(const std::string& caption, const std::string& prompt,
                   std::string& value) override;
  bool openFileName(FileDialogRequest& request) override;
  bool saveFileName(FileDialogRequest& request) override;
  bool openUrl(const std::string& url) override;
};

// The system's answers without windows: the kernel's major version. It knows no fonts and
// takes a connection as there (the windows install facts that ask Qt's network information;
// the command line asks no question of that kind).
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
