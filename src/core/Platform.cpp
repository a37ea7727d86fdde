#include "core/Platform.h"

#include <QSysInfo>
#include <cstdio>

#include "core/CodePage.h"

namespace platform {

namespace {

std::shared_ptr<Dialogs>& dialogSlot() {
  static std::shared_ptr<Dialogs> d = std::make_shared<ConsoleDialogs>();
  return d;
}

std::shared_ptr<SystemFacts>& factsSlot() {
  static std::shared_ptr<SystemFacts> f = std::make_shared<HostFacts>();
  return f;
}

}  // namespace

bool IsWebAddress(const std::string& url) {
  auto startsWith = [&](const char* p) { return url.rfind(p, 0) == 0; };
  return (startsWith("http://") || startsWith("https://")) &&
         url.find_first_of(" \r\n\t") == std::string::npos;
}

Answer ConsoleDialogs::message(const std::string& heading, const std::string& text, MsgKind,
                               Buttons buttons) {
  std::fprintf(stderr, "%s%s%s\n", Cp1250ToUtf8(heading).c_str(), heading.empty() ? "" : ": ",
               Cp1250ToUtf8(text).c_str());
  switch (buttons) {
    case Buttons::Ok:
      return Answer::Ok;
    case Buttons::OkCancel:
      return Answer::Cancel;
    case Buttons::YesNo:
      return Answer::No;
    case Buttons::YesNoCancel:
      return Answer::Cancel;
  }
  return Answer::Cancel;
}

bool ConsoleDialogs::inputBox(const std::string&, const std::string&, std::string&) {
  return false;
}
bool ConsoleDialogs::passwordBox(const std::string&, const std::string&, std::string&) {
  return false;
}
bool ConsoleDialogs::openFileName(FileDialogRequest&) { return false; }
bool ConsoleDialogs::saveFileName(FileDialogRequest&) { return false; }

bool OpenWebAddress(const std::string& url) {
  if (dialogs().openUrl(url)) return true;
  dialogs().message("Poslik", Utf8ToCp1250("Adresu sa nepodarilo otvoriť v prehliadači:\r\n") + url,
                    MsgKind::Warning, Buttons::Ok);
  return false;
}

bool ConsoleDialogs::openUrl(const std::string& url) {
  if (!IsWebAddress(url)) return false;
  std::fprintf(stderr, "%s\n", url.c_str());
  return true;
}

bool HostFacts::isOnline() { return true; }

int HostFacts::osMajorVersion() {
  return QSysInfo::kernelVersion().section(QLatin1Char('.'), 0, 0).toInt();
}

std::vector<std::string> HostFacts::installedFonts() { return {}; }

Dialogs& dialogs() { return *dialogSlot(); }
SystemFacts& facts() { return *factsSlot(); }
void setDialogs(std::shared_ptr<Dialogs> d) { dialogSlot() = std::move(d); }
void setFacts(std::shared_ptr<SystemFacts> f) { factsSlot() = std::move(f); }

}  // namespace platform
