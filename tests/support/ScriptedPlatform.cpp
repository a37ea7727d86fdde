#include "support/ScriptedPlatform.h"

#include <QFileInfo>

using platform::Answer;
using platform::Buttons;

Answer ScriptedDialogs::message(const std::string& heading, const std::string& text,
                                platform::MsgKind kind, Buttons buttons) {
  calls.push_back({"message", heading, text, kind, buttons});
  if (!answers.empty()) {
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  switch (buttons) {
    case Buttons::Ok:
      return Answer::Ok;
    case Buttons::YesNo:
      return Answer::No;
    default:
      return Answer::Cancel;
  }
}

bool ScriptedDialogs::input(const char* what, const std::string& caption, const std::string& prompt,
                            std::string& value) {
  calls.push_back({what, caption, prompt, platform::MsgKind::Plain, Buttons::OkCancel});
  if (inputs.empty()) return false;
  const Input in = inputs.front();
  inputs.pop_front();
  if (in.accept) value = in.value;
  return in.accept;
}

bool ScriptedDialogs::inputBox(const std::string& caption, const std::string& prompt,
                               std::string& value) {
  return input("input", caption, prompt, value);
}

bool ScriptedDialogs::passwordBox(const std::string& caption, const std::string& prompt,
                                  std::string& value) {
  return input("password", caption, prompt, value);
}

bool ScriptedDialogs::fileDialog(platform::FileDialogRequest& request, bool save) {
  calls.push_back(
      {save ? "save" : "open", request.caption, {}, platform::MsgKind::Plain, Buttons::OkCancel});
  fileDialogs.push_back(request);
  int type = 0;
  if (!fileTypes.empty()) {
    type = fileTypes.front();
    fileTypes.pop_front();
  }
  if (type > 0 && type != request.filterIndex) {
    request.filterIndex = type;
    if (request.typeChanged) request.typeChanged(request);
  }
  if (fileNames.empty() || fileNames.front().isEmpty()) {
    if (!fileNames.empty()) fileNames.pop_front();
    return false;
  }
  request.path = fileNames.front();
  fileNames.pop_front();
  if (save && !request.defaultSuffix.isEmpty() && QFileInfo(request.path).suffix().isEmpty())
    request.path += QLatin1Char('.') + request.defaultSuffix;
  return true;
}

bool ScriptedDialogs::openFileName(platform::FileDialogRequest& request) {
  return fileDialog(request, false);
}

bool ScriptedDialogs::saveFileName(platform::FileDialogRequest& request) {
  return fileDialog(request, true);
}

bool ScriptedDialogs::openUrl(const std::string& url) {
  calls.push_back({"url", {}, url, platform::MsgKind::Plain, Buttons::Ok});
  if (!platform::IsWebAddress(url) || noBrowser) return false;
  openedUrls.push_back(url);
  return true;
}

std::vector<DialogCall> ScriptedDialogs::messages() const {
  std::vector<DialogCall> out;
  for (const auto& c : calls)
    if (c.what == "message") out.push_back(c);
  return out;
}

ScopedScriptedPlatform::ScopedScriptedPlatform()
    : dialogs_(std::make_shared<ScriptedDialogs>()), facts_(std::make_shared<ScriptedFacts>()) {
  platform::setDialogs(dialogs_);
  platform::setFacts(facts_);
}

ScopedScriptedPlatform::~ScopedScriptedPlatform() {
  platform::setDialogs(std::make_shared<platform::ConsoleDialogs>());
  platform::setFacts(std::make_shared<platform::HostFacts>());
}
